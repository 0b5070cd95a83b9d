package def

import (
	"reflect"
	"testing"
)

type dropWant struct {
	kind   int32
	name   string
	chance float32
	count  int32
}

func dropOf(d *Drop) dropWant { return dropWant{d.Kind, d.Name, d.Chance, d.Count} }

// Rows in workbook order: the empty row is skipped, the short row's missing
// cells read as empty, the long row's cell beyond the name row is not read.
var dropsWanted = []dropWant{
	{1, "a \"quoted\" \\ back\nslash\ttab", 0.25, 3},
	{2, "`tick`", 1000, 0},
	{1, "中文", 0, 0},
	{3, "", 1.5, 5},
}

func TestDropStartupRecordsInRowOrder(t *testing.T) {
	var got []dropWant
	for _, d := range GetDrop() {
		got = append(got, dropOf(d))
	}
	if !reflect.DeepEqual(got, dropsWanted) {
		t.Errorf("GetDrop() = %+v\nwant %+v", got, dropsWanted)
	}
}

func TestDropFiltersKeepRowOrder(t *testing.T) {
	cases := []struct {
		what string
		got  []*Drop
		want []dropWant
	}{
		{"kind 1", FilterDropByKind(1), []dropWant{dropsWanted[0], dropsWanted[2]}},
		{"kind 3", FilterDropByKind(3), []dropWant{dropsWanted[3]}},
		{"kind absent", FilterDropByKind(9), nil},
		{"name with backquotes", FilterDropByName("`tick`"), []dropWant{dropsWanted[1]}},
		{"name with escapes", FilterDropByName(dropsWanted[0].name), []dropWant{dropsWanted[0]}},
		{"empty name", FilterDropByName(""), []dropWant{dropsWanted[3]}},
		{"name absent", FilterDropByName("none"), nil},
	}
	for _, c := range cases {
		var got []dropWant
		for _, d := range c.got {
			got = append(got, dropOf(d))
		}
		if !reflect.DeepEqual(got, c.want) || (c.want == nil && c.got != nil) {
			t.Errorf("%s: %+v, want %+v", c.what, got, c.want)
		}
	}
}

func TestDropVersionRoundTrip(t *testing.T) {
	SetDropVersion("one")
	SetDropVersion("two")
	if got := GetDropVersion(""); got != "two" {
		t.Errorf("GetDropVersion = %q, want the last value stored", got)
	}
}
