package def

import (
	"errors"
	"strconv"
	"testing"
)

func TestGetInt(t *testing.T) {
	const (
		ok = iota
		invalid
		parse
	)
	cases := []struct {
		in   string
		want int32
		kind int
	}{
		{"12", 12, ok},
		{"0", 0, ok},
		{"-7", -7, ok},
		{"1|4", 5, ok},
		{"2+3*4", 20, ok}, // left to right, no precedence
		{"10-3-2", 5, ok},
		{"5-7", -2, ok},
		{"7/2", 3, ok},
		{"10/3*3", 9, ok},
		{"6^3", 5, ok},
		{"12&10", 8, ok},
		{"4294967297", 1, ok},
		{"2147483648", -2147483648, ok},
		{"-2147483649", 2147483647, ok},
		{"9223372036854775807+1", 0, ok}, // wraps, low 32 bits of the minimum
		{"-5+3", 0, invalid},
		{"--5", 0, invalid},
		{"5+", 0, invalid},
		{"+5", 0, invalid},
		{"5++3", 0, invalid},
		{"7/-2", 0, invalid},
		{"-", 0, invalid},
		{"", 0, invalid},
		{"1/0", 0, invalid},
		{"4/2/0", 0, invalid},
		{"3+x", 3, parse},
		{"1+2+x", 3, parse},
		{"x", 0, parse},
		{"1<<3", 0, parse},
		{" 1", 0, parse},
		{"12 ", 0, parse},
		{"9223372036854775808", 0, parse},
	}
	for _, c := range cases {
		got, err := getInt(c.in)
		if got != c.want {
			t.Errorf("getInt(%q) = %d, want %d", c.in, got, c.want)
		}
		var numErr *strconv.NumError
		switch c.kind {
		case ok:
			if err != nil {
				t.Errorf("getInt(%q): unexpected error %v", c.in, err)
			}
		case invalid:
			if err != errInvalidInt {
				t.Errorf("getInt(%q): error %v, want errInvalidInt", c.in, err)
			}
		case parse:
			if !errors.As(err, &numErr) {
				t.Errorf("getInt(%q): error %v, want the parse failure", c.in, err)
			}
		}
	}
	if errInvalidInt.Error() != "int格式不正确！" {
		t.Errorf("errInvalidInt text %q", errInvalidInt.Error())
	}
}
