// The reader of the compact form of a large table's records (see
// emit/table/compact_rows.h), appended to def/common.go when a table file of
// the run holds its records that way. A text that the generator wrote always
// reads; one damaged by hand panics with the table file and the line, at
// package initialisation.

package def

import (
	"fmt"
	"math"
	"strconv"
	"strings"
)

// compactRows reads a part of the records of a large table from the text
// of its table file: one line per record, values separated by tabs.
type compactRows struct {
	file    string // the table file
	line    int    // its line of the current record
	first   int    // the index of the part's first record
	text    string // the part's lines
	pos     int    // where the next value starts
	done    bool   // whether the current record's last value was read
	escaped bool   // whether the value read last holds a backslash
}

// compactParts reads the parts of a large table's text, whose first record
// stands on `line` of `file`: each part starts with the line end of the
// line holding its opening backquote and holds whole records, and the next
// part's first record stands one line after the part's last. It returns the
// parts and the number of records.
/*
The parts are decoded side by side (decodeCompactParts); the generator
keeps them near 256 KiB.
*/
func compactParts(file string, line int, texts []string) ([]*compactRows, int) {
	parts := make([]*compactRows, len(texts))
	records := 0
	for k, text := range texts {
		if !strings.HasPrefix(text, "\n") {
			(&compactRows{file: file, line: line - 1}).fail("")
		}
		n := strings.Count(text, "\n") - 1
		parts[k] = &compactRows{file: file, line: line - 1, first: records, text: text[1:], done: true}
		records += n
		line += n + 1
	}
	return parts, records
}

// decodeCompactParts calls decode for every record of every part, with the
// record's index, one goroutine per part.
func decodeCompactParts(parts []*compactRows, decode func(r *compactRows, i int)) {
	done := make(chan bool)
	for _, part := range parts {
		go func(r *compactRows) {
			for i := r.first; r.next(); i++ {
				decode(r, i)
			}
			done <- true
		}(part)
	}
	for range parts {
		<-done
	}
}

func (r *compactRows) fail(value string) {
	panic(fmt.Sprintf("表文件%s第%d行的记录文本已损坏，请重新生成：\"%s\"", r.file, r.line, value))
}

// next moves to the next record; false after the last.
func (r *compactRows) next() bool {
	if r.pos >= len(r.text) {
		return false
	}
	r.line++
	r.done = false
	return true
}

// end checks that the record has no value left.
func (r *compactRows) end() {
	if !r.done {
		r.fail(r.value())
	}
}

// value is the record's next value as written.
/*
A byte loop, not strings.IndexByte: values are short, and the loop also
notes a backslash, so that a text is looked at once.
*/
func (r *compactRows) value() string {
	if r.done {
		r.fail("")
	}
	r.escaped = false
	t := r.text
	end := r.pos
	for ; end < len(t) && t[end] != '\t' && t[end] != '\n'; end++ {
		if t[end] == '\\' {
			r.escaped = true
		}
	}
	v := t[r.pos:end]
	if end == len(t) {
		r.fail(v)
	}
	r.done = t[end] == '\n'
	r.pos = end + 1
	return v
}

func (r *compactRows) readInt32() int32 {
	v := r.value()
	n, err := strconv.Atoi(v)
	if err != nil || n < math.MinInt32 || n > math.MaxInt32 {
		r.fail(v)
	}
	return int32(n)
}

/*
The generator writes the decimal text that the literal form holds as a Go
constant; ParseFloat rounds it to float32 as the compiler does. A zero
loses its sign, as a Go constant has none.
*/
func (r *compactRows) readFloat32() float32 {
	v := r.value()
	f, err := strconv.ParseFloat(v, 32)
	if err != nil || math.IsInf(f, 0) || math.IsNaN(f) {
		r.fail(v)
	}
	if f == 0 {
		return 0
	}
	return float32(f)
}

func (r *compactRows) readBool() bool {
	switch v := r.value(); v {
	case "1":
		return true
	case "0":
		return false
	default:
		r.fail(v)
	}
	return false
}

// readPresent reads a sheet column: "&" before the values of the
// referenced row, "-" for none.
func (r *compactRows) readPresent() bool {
	switch v := r.value(); v {
	case "&":
		return true
	case "-":
		return false
	default:
		r.fail(v)
	}
	return false
}

// readText reads a text: \\, \t, \n, \r and \xHH stand for a byte.
/*
A text without a backslash is a part of the constant itself, not a copy.
*/
func (r *compactRows) readText() string {
	v := r.value()
	if !r.escaped {
		return v
	}
	b := make([]byte, 0, len(v))
	for i := 0; i < len(v); i++ {
		if v[i] != '\\' {
			b = append(b, v[i])
			continue
		}
		if i+1 == len(v) {
			r.fail(v)
		}
		i++
		switch v[i] {
		case '\\':
			b = append(b, '\\')
		case 't':
			b = append(b, '\t')
		case 'n':
			b = append(b, '\n')
		case 'r':
			b = append(b, '\r')
		case 'x':
			if i+2 >= len(v) {
				r.fail(v)
			}
			x, err := strconv.ParseUint(v[i+1:i+3], 16, 8)
			if err != nil {
				r.fail(v)
			}
			b = append(b, byte(x))
			i += 2
		default:
			r.fail(v)
		}
	}
	return string(b)
}
