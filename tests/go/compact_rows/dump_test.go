package def

import (
	"fmt"
	"math"
	"os"
	"reflect"
	"sort"
	"strings"
	"testing"
)

// dumpValue writes v in full: every field by name, floats as their bits, nil
// apart from empty, map entries by key, and a record met before as "@" and
// the number of its first visit, so that two dumps are equal exactly when
// the values are deeply equal and share the same records.
func dumpValue(b *strings.Builder, v reflect.Value, seen map[uintptr]int) {
	switch v.Kind() {
	case reflect.Ptr:
		if v.IsNil() {
			b.WriteString("nil")
			return
		}
		if id, ok := seen[v.Pointer()]; ok {
			fmt.Fprintf(b, "@%d", id)
			return
		}
		seen[v.Pointer()] = len(seen)
		b.WriteString("&")
		dumpValue(b, v.Elem(), seen)
	case reflect.Struct:
		b.WriteString(v.Type().Name() + "{")
		for i := 0; i < v.NumField(); i++ {
			b.WriteString(v.Type().Field(i).Name + ":")
			dumpValue(b, v.Field(i), seen)
			b.WriteString(" ")
		}
		b.WriteString("}")
	case reflect.Slice:
		if v.IsNil() {
			b.WriteString("nil-slice")
			return
		}
		b.WriteString("[")
		for i := 0; i < v.Len(); i++ {
			dumpValue(b, v.Index(i), seen)
			b.WriteString("\n")
		}
		b.WriteString("]")
	case reflect.Map:
		keys := v.MapKeys()
		sort.Slice(keys, func(i, j int) bool { return keys[i].Int() < keys[j].Int() })
		b.WriteString("map[")
		for _, k := range keys {
			fmt.Fprintf(b, "%d:", k.Int())
			dumpValue(b, v.MapIndex(k), seen)
			b.WriteString("\n")
		}
		b.WriteString("]")
	case reflect.Float32:
		fmt.Fprintf(b, "f%08x", math.Float32bits(float32(v.Float())))
	case reflect.Int32, reflect.Int:
		fmt.Fprintf(b, "%d", v.Int())
	case reflect.Bool:
		fmt.Fprintf(b, "%v", v.Bool())
	case reflect.String:
		fmt.Fprintf(b, "%q", v.String())
	default:
		fmt.Fprintf(b, "?%s", v.Kind())
	}
}

// The records of every table as package initialisation left them, with the
// filter indexes, written to $COMPACT_DUMP (after.sh compares the dumps of
// the two forms).
func TestDumpRecords(t *testing.T) {
	path := os.Getenv("COMPACT_DUMP")
	if path == "" {
		t.Skip("COMPACT_DUMP not set")
	}
	var b strings.Builder
	seen := map[uintptr]int{}
	// A keyed table's filter lists follow the map's order: sorted here.
	byId := func(items []*Item) []*Item {
		sorted := append([]*Item(nil), items...)
		sort.Slice(sorted, func(i, j int) bool { return sorted[i].Id < sorted[j].Id })
		return sorted
	}
	for _, v := range []interface{}{Item_rows, GetItem(), GetHero(), GetGuild(), GetShop(), GetDrop(),
		byId(FilterItemByKind(Kind_Weapon)), byId(FilterItemByLevel(10)), FilterDropByKind(3)} {
		dumpValue(&b, reflect.ValueOf(v), seen)
		b.WriteString("\n\n")
	}
	if err := os.WriteFile(path, []byte(b.String()), 0o644); err != nil {
		t.Fatal(err)
	}
}
