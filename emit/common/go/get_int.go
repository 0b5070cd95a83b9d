// The integer-expression evaluator of def/common.go, in its head after the
// update-list records. Servers depend on this text as it stands.

package def

import (
	"strconv"
)

/*
getInt is the integer expression of a cell, evaluated from left to right
without precedence; a negative number stands only alone.
*/
func getInt(s string) (int32, error) {
	if len(s) > 1 && s[0] == '-' {
		v, err := strconv.ParseInt(s, 10, 64)
		if err != nil {
			return 0, errInvalidInt
		}
		return int32(v), nil
	}
	var v int64
	n := 0
	for i, t := range re_num.Split(s, -1) {
		if t == "" {
			return 0, errInvalidInt
		}
		x, err := strconv.ParseInt(t, 10, 64)
		if err != nil {
			return int32(v), err
		}
		if i == 0 {
			v = x
		} else {
			switch s[n] {
			case '|':
				v |= x
			case '+':
				v += x
			case '-':
				v -= x
			case '*':
				v *= x
			case '/':
				if x == 0 {
					return 0, errInvalidInt
				}
				v /= x
			case '^':
				v ^= x
			case '&':
				v &= x
			}
			n++
		}
		n += len(t)
	}
	return int32(v), nil
}
