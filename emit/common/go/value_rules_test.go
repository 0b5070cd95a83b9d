package def

import (
	"strconv"
	"testing"
)

// The value rules of the loaders, case for case those of the generator
// (tests/unit/value_text_test.cpp): what one accepts the other accepts, with
// the same value.

func TestDecimalInt32IsSignAndDigitsWithin32Bits(t *testing.T) {
	for _, c := range []struct {
		text string
		want int32
		ok   bool
	}{
		{"0", 0, true}, {"007", 7, true}, {"+5", 5, true}, {"-12", -12, true}, {"-0", 0, true},
		{"2147483647", 2147483647, true}, {"-2147483648", -2147483648, true},
		{"2147483648", 0, false}, {"-2147483649", 0, false}, {"9223372036854775808", 0, false},
		{"00000000000000000000000000001", 1, true},
		{"", 0, false}, {"+", 0, false}, {"-", 0, false}, {" 1", 0, false}, {"1 ", 0, false},
		{"1.0", 0, false}, {"1e3", 0, false}, {"0x10", 0, false}, {"+-1", 0, false}, {"1+2", 0, false},
	} {
		if got, ok := decimalInt32(c.text); got != c.want || ok != c.ok {
			t.Errorf("decimalInt32(%q) = %d, %v; want %d, %v", c.text, got, ok, c.want, c.ok)
		}
	}
}

func TestCellKeyIsADecimalFromZeroOn(t *testing.T) {
	for _, c := range []struct {
		text string
		ok   bool
	}{
		{"0", true}, {"7", true}, {"+7", true}, {"-0", true}, {"2147483647", true},
		{"-1", false}, {"2147483648", false}, {"", false}, {"1+1", false}, {"1.0", false},
	} {
		if _, ok := cellKey(c.text); ok != c.ok {
			t.Errorf("cellKey(%q) ok = %v; want %v", c.text, ok, c.ok)
		}
	}
}

func TestCellIntIsADecimalOrALeftToRightExpressionInInt32(t *testing.T) {
	const none = 1 << 40 // no value: the text is refused
	for _, c := range []struct {
		text string
		want int64
	}{
		{"", 0}, {"007", 7}, {"+5", 5}, {"-7", -7},
		{"2147483647", 2147483647}, {"-2147483648", -2147483648},
		{"2147483648", none}, {"-2147483649", none},
		{"1|32", 33}, {"2*15+1", 31}, {"1+2*3", 9}, {"2+3*4", 20}, {"10", 10}, {"1-5", -4}, {"7/2", 3},
		{"1-8/2", -3}, {"6^3", 5}, {"9&10", 8}, {"1+007", 8},
		{"2*1073741824", none}, {"1-2147483649", -2147483648}, {"1*99999999999999999999", none},
		{"1/0", none}, {"16|32", none}, {"1 + 2", none}, {"1+", none}, {"1++2", none}, {"-5+3", none},
		{"+1+2", none}, {"1<<3", none}, {"abc", none}, {"99999999999", none}, {"1.5", none},
	} {
		got, ok := cellInt(c.text)
		if c.want == none && ok {
			t.Errorf("cellInt(%q) = %d; want it refused", c.text, got)
		} else if c.want != none && (!ok || int64(got) != c.want) {
			t.Errorf("cellInt(%q) = %d, %v; want %d", c.text, got, ok, c.want)
		}
	}
}

func TestCellFloatIsTheDecimalGrammarWithinFloat32(t *testing.T) {
	// want is the literal that the generator writes, "" for a refused text.
	for _, c := range []struct{ text, want string }{
		{"1.50", "1.5"}, {"3", "3"}, {"1e3", "1000"}, {"0.0", "0"}, {"2.5e-3", "0.0025"}, {"-2.5", "-2.5"},
		{"+0.1", "0.1"}, {".5", "0.5"}, {"5.", "5"}, {"1E2", "100"}, {"1e23", "100000000000000000000000"},
		{"123456.789e3", "123456789"}, {"0.000001234", "0.000001234"},
		{"3.4028234663852886e38", "340282346638528860000000000000000000000"},
		{"3.4028235e38", "340282350000000000000000000000000000000"},
		{"3.4028236e38", ""}, {"1e39", ""}, {"-1e39", ""}, {"1e400", ""},
		{"1e-50", "0.00000000000000000000000000000000000000000000000001"}, {"1e-400", "0"},
		{"inf", ""}, {"-Infinity", ""}, {"NaN", ""}, {"", ""}, {".", ""}, {"1e", ""}, {"1.2.3", ""},
		{" 1", ""}, {"0x1p3", ""}, {"1,5", ""}, {"1_0", ""}, {"+-1", ""}, {"1e+", ""}, {"e5", ""},
	} {
		got, ok := cellFloat(c.text)
		if c.want == "" {
			if ok {
				t.Errorf("cellFloat(%q) = %v; want it refused", c.text, got)
			}
			continue
		}
		// The value of the generator's literal in a float32 field.
		want, err := strconv.ParseFloat(c.want, 32)
		if err != nil || !ok || got != float32(want) {
			t.Errorf("cellFloat(%q) = %v, %v; want %v", c.text, got, ok, float32(want))
		}
	}
}

func TestGetIntFromLeftToRight(t *testing.T) {
	for _, c := range []struct {
		text    string
		want    int32
		invalid bool // errInvalidInt; a parse failure otherwise when fails
		fails   bool
	}{
		{"12", 12, false, false}, {"-7", -7, false, false}, {"1|4", 5, false, false}, {"2+3*4", 20, false, false},
		{"10-3-2", 5, false, false}, {"7/2", 3, false, false}, {"6^3", 5, false, false}, {"12&10", 8, false, false},
		{"4294967297", 1, false, false}, {"2147483648", -2147483648, false, false},
		{"-5+3", 0, true, true}, {"5+", 0, true, true}, {"+5", 0, true, true}, {"5++3", 0, true, true},
		{"-", 0, true, true}, {"", 0, true, true}, {"1/0", 0, true, true},
		{"3+x", 3, false, true}, {"1<<3", 0, false, true}, {"1+ 2", 1, false, true},
	} {
		got, err := getInt(c.text)
		if got != c.want || (err != nil) != c.fails || (err == errInvalidInt) != c.invalid {
			t.Errorf("getInt(%q) = %d, %v; want %d (invalid %v, fails %v)", c.text, got, err, c.want, c.invalid, c.fails)
		}
	}
}
