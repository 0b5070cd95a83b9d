package def

import (
	"os"
	"reflect"
	"testing"
)

// The collections that package initialisation built from the static data.
var (
	startFormats  map[int32]*Formats
	startDates    map[int32]*Dates
	startCalendar map[int32]*Calendar
)

func TestMain(m *testing.M) {
	startFormats, startDates, startCalendar = GetFormats(), GetDates(), GetCalendar()
	os.Exit(m.Run())
}

// Reloading the unchanged workbooks reads every cell as generation read it,
// so the records equal the compiled-in ones, field for field.
func TestReloadOfUnchangedWorkbooksKeepsTheRecords(t *testing.T) {
	for _, c := range []struct {
		load  func(string) string
		file  string
		start interface{}
		now   func() interface{}
	}{
		{LoadFormats, "formats.xlsx", startFormats, func() interface{} { return GetFormats() }},
		{LoadDates, "dates.xlsx", startDates, func() interface{} { return GetDates() }},
		{LoadCalendar, "calendar.xlsx", startCalendar, func() interface{} { return GetCalendar() }},
	} {
		if msg := c.load(input(t, c.file)); msg != "" {
			t.Fatalf("reload of %s: %s", c.file, msg)
		}
		now := c.now()
		if reflect.ValueOf(now).Pointer() == reflect.ValueOf(c.start).Pointer() {
			t.Fatalf("reload of %s published no new collection", c.file)
		}
		if !reflect.DeepEqual(now, c.start) {
			t.Errorf("reload of %s changed the records:\n got  %s\n want %s", c.file, dump(now), dump(c.start))
		}
	}
}

func dump(v interface{}) string {
	out := ""
	iter := reflect.ValueOf(v).MapRange()
	for iter.Next() {
		out += "\n  " + reflectString(iter.Value().Elem())
	}
	return out
}

func reflectString(v reflect.Value) string {
	s := ""
	for i := 0; i < v.NumField(); i++ {
		s += " " + v.Type().Field(i).Name + "=" + reflect.ValueOf(v.Field(i).Interface()).String()
	}
	return s
}

// A few records as the display rules give them, so that the comparison above
// does not pass on records that are wrong alike.
func TestRecordsShowTheDisplayTexts(t *testing.T) {
	f := startFormats
	checks := []struct{ got, want string }{
		{f[1].Fixed, "1234.57"}, {f[1].Whole, "1234"}, {f[1].Percent, "123457%"}, {f[1].Sci, "1.234568e+03"},
		{f[2].Paren, "(1234)"}, {f[2].Parenred, "(1234.57)"}, {f[3].Fixed, "0.12"}, {f[5].General, "10.220000000000001"},
		{f[5].Other, "10.220000000000001"}, {f[6].Fixed, "name"}, {f[7].Percent, "12.5"}, {f[8].Fixed, "#DIV/0!"},
		{f[9].Fixed, "1.00"}, {f[10].Percent, "0%"}, {f[11].Whole, "inline"}, {f[12].Fixed, "3.5"},
		{f[13].Fixed, `strconv.ParseFloat: parsing "abc": invalid syntax`}, {f[13].General, "abc"},
		{startDates[1].Day, "1904-01-01"}, {startDates[8].Stamp, "2028-03-16 18:00:00"},
		{startCalendar[4].Words, "Wednesday, February 29, 1900"}, {startCalendar[8].Cjk, "2024年3月15日"},
		{startCalendar[8].Escaped, "2024-03-15"}, {startCalendar[9].Fraction, "00:00:01.000"},
		{startCalendar[13].Day, "-1"}, {startCalendar[14].Day, "not a date"}, {startCalendar[15].Day, "#N/A"},
	}
	for i, c := range checks {
		if c.got != c.want {
			t.Errorf("check %d: %q, want %q", i, c.got, c.want)
		}
	}
	if f[1].Count != 12 || f[1].Weight != 2.67 || !f[1].Ok || f[2].Ok {
		t.Errorf("record 1: %+v", *f[1])
	}
}
