// The part of def/common.go through which every loader reads its cells:
// cellText gives a cell's display text from what the Go workbook reader
// keeps of it (its stored value, its type, its number format code, the
// workbook's date system) by the rules of the generator's reader
// (xlsx/number_format.h, xlsx/date_format.h), so that a reload reads every
// cell as generation read it. The Go reader's own String() renders formats
// its way; cellText never calls it. tests/data/cell_text_cases.tsv holds the
// cases that both must show alike; cell_text_test.go runs them here.

package def

import (
	"math"
	"strconv"
	"strings"
	"unicode/utf8"

	"github.com/tealeg/xlsx"
)

// cellText is the display text of a cell by the generator's rules, so that a
// reload reads every cell as generation read it: texts and error codes as
// stored, stored numbers and booleans through the cell's number format.
func cellText(c *xlsx.Cell) string {
	v := c.Value
	if v == "" {
		return ""
	}
	if t := c.Type(); t != xlsx.CellTypeNumeric && t != xlsx.CellTypeBool {
		return v
	}
	kind := cellTextKind(c.NumFmt)
	if kind == "" {
		return v
	}
	f, bad := cellTextDecimal(v)
	if bad != "" {
		return bad
	}
	paren := kind == "paren-integer" || kind == "paren-fixed2"
	neg := paren && f < 0
	if neg {
		f = -f
	}
	var s string
	switch kind {
	case "date":
		if d, ok := cellTextDate(c.NumFmt, f, cellTextDate1904(c)); ok {
			return d
		}
		return v
	case "integer", "paren-integer":
		if w := math.Trunc(f); math.Abs(w) < 9.2e18 {
			s = strconv.FormatInt(int64(w), 10)
		} else {
			s = strconv.FormatFloat(w, 'f', 0, 64)
		}
	case "fixed2", "paren-fixed2":
		s = strconv.FormatFloat(f, 'f', 2, 64)
	case "percent", "percent2":
		if math.IsInf(f*100, 0) {
			return v
		}
		if kind == "percent" {
			return strconv.FormatFloat(f*100, 'f', 0, 64) + "%"
		}
		return strconv.FormatFloat(f*100, 'f', 2, 64) + "%"
	default:
		return strconv.FormatFloat(f, 'e', 6, 64)
	}
	if neg {
		return "(" + s + ")"
	}
	return s
}

// cellTextKind classifies a number format code, ASCII case ignored: a date
// and time format, one of the numeric formats, or "" for the stored value.
func cellTextKind(code string) string {
	b := []byte(code)
	for i, ch := range b {
		if 'A' <= ch && ch <= 'Z' {
			b[i] = ch + 'a' - 'A'
		}
	}
	lower := string(b)
	for _, marker := range []string{"yy", "hh", "am", "pm", "ss", "mm", ":"} {
		if strings.Contains(lower, marker) {
			return "date"
		}
	}
	switch lower {
	case "0", "#,##0":
		return "integer"
	case "0.00", "#,##0.00":
		return "fixed2"
	case "0%":
		return "percent"
	case "0.00%":
		return "percent2"
	case "0.00e+00", "##0.0e+0":
		return "scientific"
	case "#,##0 ;(#,##0)", "#,##0 ;[red](#,##0)":
		return "paren-integer"
	case "#,##0.00;(#,##0.00)", "#,##0.00;[red](#,##0.00)":
		return "paren-fixed2"
	}
	return ""
}

// cellTextDecimal reads a decimal number (sign, digits with an optional
// point, optional exponent; no infinities, no hexadecimal), or gives the
// number conversion's error text.
func cellTextDecimal(s string) (float64, string) {
	i, digits := 0, 0
	if i < len(s) && (s[i] == '+' || s[i] == '-') {
		i++
	}
	for ; i < len(s) && '0' <= s[i] && s[i] <= '9'; i++ {
		digits++
	}
	if i < len(s) && s[i] == '.' {
		for i++; i < len(s) && '0' <= s[i] && s[i] <= '9'; i++ {
			digits++
		}
	}
	ok := digits > 0
	if ok && i < len(s) && (s[i] == 'e' || s[i] == 'E') {
		i++
		if i < len(s) && (s[i] == '+' || s[i] == '-') {
			i++
		}
		exponent := 0
		for ; i < len(s) && '0' <= s[i] && s[i] <= '9'; i++ {
			exponent++
		}
		ok = exponent > 0
	}
	if !ok || i != len(s) {
		return 0, "strconv.ParseFloat: parsing " + cellTextQuote(s) + ": invalid syntax"
	}
	f, err := strconv.ParseFloat(s, 64)
	if err != nil {
		return 0, "strconv.ParseFloat: parsing " + cellTextQuote(s) + ": value out of range"
	}
	return f, ""
}

// cellTextQuote quotes s as strconv.Quote does for printable text: valid
// UTF-8 as it is, control characters and invalid bytes escaped.
func cellTextQuote(s string) string {
	const hex = "0123456789abcdef"
	b := []byte{'"'}
	for i := 0; i < len(s); {
		c := s[i]
		switch {
		case c == '"' || c == '\\':
			b = append(b, '\\', c)
		case c >= 0x20 && c < 0x7f:
			b = append(b, c)
		case c < 0x80:
			if j := strings.IndexByte("\a\b\f\n\r\t\v", c); j >= 0 {
				b = append(b, '\\', "abfnrtv"[j])
			} else {
				b = append(b, '\\', 'x', hex[c>>4], hex[c&15])
			}
		default:
			r, n := utf8.DecodeRuneInString(s[i:])
			if r == utf8.RuneError && n == 1 {
				b = append(b, '\\', 'x', hex[c>>4], hex[c&15])
			} else {
				b = append(b, s[i:i+n]...)
				i += n
				continue
			}
		}
		i++
	}
	return string(append(b, '"'))
}

// cellTextDate1904 tells the workbook's date system, which the workbook
// reader keeps in each cell without showing it: a copy of the cell shows
// serial 1462 as a year, 1904 in the 1900 system and 1908 in the 1904 one.
func cellTextDate1904(c *xlsx.Cell) bool {
	probe := *c
	probe.SetFloat(1462)
	probe.NumFmt = "yyyy"
	year, _ := probe.FormattedValue()
	return year == "1908"
}

// cellTextDate writes serial (days since the workbook's epoch, the fraction
// the time of day) with the date and time tokens of the format's first
// section, as the generator does; false when it is no date Excel can show.
func cellTextDate(code string, serial float64, date1904 bool) (string, bool) {
	type token struct {
		kind  byte // L literal; y Y year; m M b B l month; d D a A day; h H hour; n N minute; s S second; f fraction; j k q elapsed h m s; p P am/pm a/p
		width int
		lower bool
		text  string
	}
	low := func(c byte) byte {
		if 'A' <= c && c <= 'Z' {
			return c + 'a' - 'A'
		}
		return c
	}
	run := func(s string, at int, letter byte) int {
		n := 0
		for at+n < len(s) && low(s[at+n]) == letter {
			n++
		}
		return n
	}
	prefix := func(at int, p string) bool {
		if len(code)-at < len(p) {
			return false
		}
		for i := 0; i < len(p); i++ {
			if low(code[at+i]) != p[i] {
				return false
			}
		}
		return true
	}
	var tokens []token
	twelve, fractionDigits := false, 0
	add := func(kind byte, width int) { tokens = append(tokens, token{kind: kind, width: width}) }
	literal := func(s string) {
		if n := len(tokens); s != "" && n > 0 && tokens[n-1].kind == 'L' {
			tokens[n-1].text += s
		} else if s != "" {
			tokens = append(tokens, token{kind: 'L', text: s})
		}
	}
	pick := func(n int, kinds string) byte {
		if n > len(kinds) {
			n = len(kinds)
		}
		return kinds[n-1]
	}
	for i := 0; i < len(code); {
		c := code[i]
		l := low(c)
		switch {
		case c == ';':
			i = len(code)
		case c == '"':
			end := strings.IndexByte(code[i+1:], '"')
			if end < 0 {
				end = len(code)
			} else {
				end += i + 1
			}
			literal(code[i+1 : end])
			i = end + 1
		case c == '\\':
			if i+1 < len(code) {
				literal(code[i+1 : i+2])
			}
			i += 2
		case c == '_' || c == '*':
			i += 2
		case c == '[':
			end := strings.IndexByte(code[i:], ']')
			if end < 0 {
				end = len(code)
			} else {
				end += i
			}
			inside := code[i+1 : end]
			if inside != "" {
				unit := low(inside[0])
				if run(inside, 0, unit) == len(inside) && (unit == 'h' || unit == 'm' || unit == 's') {
					w := len(inside)
					if w > 2 {
						w = 2
					}
					add("jkq"[strings.IndexByte("hms", unit)], w)
				}
			}
			i = end + 1
		case prefix(i, "am/pm"):
			add('p', 0)
			twelve = true
			i += 5
		case prefix(i, "a/p"):
			add('P', 0)
			tokens[len(tokens)-1].lower = c == 'a'
			twelve = true
			i += 3
		case l == 'y':
			n := run(code, i, 'y')
			add(pick(n, "yyYY"), 0)
			i += n
		case l == 'm':
			n := run(code, i, 'm')
			add(pick(n, "mMbBl"), 0)
			i += n
		case l == 'd':
			n := run(code, i, 'd')
			add(pick(n, "dDaA"), 0)
			i += n
		case l == 'h':
			n := run(code, i, 'h')
			add(pick(n, "hH"), 0)
			i += n
		case l == 's':
			n := run(code, i, 's')
			add(pick(n, "sS"), 0)
			i += n
			if i+1 < len(code) && code[i] == '.' && code[i+1] == '0' {
				digits := run(code, i+1, '0')
				w := digits
				if w > 3 {
					w = 3
				}
				add('f', w)
				if w > fractionDigits {
					fractionDigits = w
				}
				i += 1 + digits
			}
		default:
			literal(code[i : i+1])
			i++
		}
	}
	// m and mm are minutes right after an hour or right before a second,
	// literals between them not counting.
	for i := range tokens {
		if k := tokens[i].kind; k != 'm' && k != 'M' {
			continue
		}
		minute := false
		for j := i - 1; j >= 0; j-- {
			if tokens[j].kind != 'L' {
				minute = strings.IndexByte("hHj", tokens[j].kind) >= 0
				break
			}
		}
		for j := i + 1; !minute && j < len(tokens); j++ {
			if k := tokens[j].kind; k != 'L' && k != 'f' {
				minute = strings.IndexByte("sSq", k) >= 0
				break
			}
		}
		if minute {
			tokens[i].kind += 'n' - 'm' // m -> n, M -> N
		}
	}

	if !(serial >= 0) {
		return "", false
	}
	wholePart := math.Floor(serial)
	last := 2958465.0 // 31 December 9999 in the 1900 system
	if date1904 {
		last -= 1462
	}
	if wholePart > last {
		return "", false
	}
	whole := int64(wholePart)
	scale := int64([]int{1, 10, 100, 1000}[fractionDigits])
	units := int64(math.Round((serial - wholePart) * 86400.0 * float64(scale)))
	if units >= 86400*scale {
		whole++
		units -= 86400 * scale
	}
	civil := func(z int64) (int64, int64, int64) {
		z += 719468
		era := z / 146097
		if z < 0 {
			era = (z - 146096) / 146097
		}
		doe := z - era*146097
		yoe := (doe - doe/1460 + doe/36524 - doe/146096) / 365
		doy := doe - (365*yoe + yoe/4 - yoe/100)
		mp := (5*doy + 2) / 153
		day := doy - (153*mp+2)/5 + 1
		month := mp + 3
		if mp >= 10 {
			month = mp - 9
		}
		year := yoe + era*400
		if month <= 2 {
			year++
		}
		return year, month, day
	}
	var year, month, day int64
	switch {
	case date1904:
		year, month, day = civil(whole - 24107)
	case whole == 0:
		year, month, day = 1900, 1, 0
	case whole == 60:
		year, month, day = 1900, 2, 29
	case whole < 60:
		year, month, day = civil(whole - 25568)
	default:
		year, month, day = civil(whole - 25569)
	}
	weekday := whole + 6
	if date1904 {
		weekday = whole + 5
	}
	weekday %= 7
	seconds := units / scale
	fraction := units % scale
	hour := seconds / 3600
	shown := hour
	if twelve {
		if shown = hour % 12; shown == 0 {
			shown = 12
		}
	}
	elapsed := whole*86400 + seconds
	months := []string{"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November", "December"}
	weekdays := []string{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}
	var b strings.Builder
	num := func(v int64, width int) {
		s := strconv.FormatInt(v, 10)
		for i := len(s); i < width; i++ {
			b.WriteByte('0')
		}
		b.WriteString(s)
	}
	for _, t := range tokens {
		switch t.kind {
		case 'L':
			b.WriteString(t.text)
		case 'y':
			num(year%100, 2)
		case 'Y':
			num(year, 4)
		case 'm':
			num(month, 1)
		case 'M':
			num(month, 2)
		case 'b':
			b.WriteString(months[month-1][:3])
		case 'B':
			b.WriteString(months[month-1])
		case 'l':
			b.WriteByte(months[month-1][0])
		case 'd':
			num(day, 1)
		case 'D':
			num(day, 2)
		case 'a':
			b.WriteString(weekdays[weekday][:3])
		case 'A':
			b.WriteString(weekdays[weekday])
		case 'h':
			num(shown, 1)
		case 'H':
			num(shown, 2)
		case 'n':
			num(seconds/60%60, 1)
		case 'N':
			num(seconds/60%60, 2)
		case 's':
			num(seconds%60, 1)
		case 'S':
			num(seconds%60, 2)
		case 'f':
			v := fraction
			for d := fractionDigits; d > t.width; d-- {
				v /= 10
			}
			b.WriteByte('.')
			num(v, t.width)
		case 'j':
			num(elapsed/3600, t.width)
		case 'k':
			num(elapsed/60, t.width)
		case 'q':
			num(elapsed, t.width)
		case 'p', 'P':
			s := "PM"
			if hour < 12 {
				s = "AM"
			}
			if t.kind == 'P' {
				s = s[:1]
				if t.lower {
					s = strings.ToLower(s)
				}
			}
			b.WriteString(s)
		}
	}
	return b.String(), true
}
