package def

import (
	"sync"
	"testing"
)

// What a reader must see of each version: every record carries its
// version's name, and the counts tell a version apart from a mix.
var generations = map[string]struct {
	records, level1 int
}{
	"A": {12, 4}, // item.xlsx, the start-up records: level is id%3
	"B": {8, 8},  // edited.d/item.xlsx: every record has level 1
}

// oneGeneration checks one call's records: all of one version, and as many
// as that version has. It returns the version's name, or "" after an error.
func oneGeneration(t *testing.T, what string, items []*Item, count func(gen string) int) string {
	if len(items) == 0 {
		t.Errorf("%s: no records", what)
		return ""
	}
	gen := items[0].Gen
	for _, it := range items {
		if it.Gen != gen {
			t.Errorf("%s: records of versions %s and %s", what, gen, it.Gen)
			return ""
		}
	}
	if _, ok := generations[gen]; !ok || len(items) != count(gen) {
		t.Errorf("%s: %d records of version %q", what, len(items), gen)
		return ""
	}
	return gen
}

func readOnce(t *testing.T) bool {
	var all []*Item
	for _, it := range GetItem() {
		all = append(all, it)
	}
	if oneGeneration(t, "GetItem", all, func(g string) int { return generations[g].records }) == "" {
		return false
	}
	if oneGeneration(t, "FilterItemByLevel(1)", FilterItemByLevel(1),
		func(g string) int { return generations[g].level1 }) == "" {
		return false
	}
	for _, gen := range []string{"A", "B"} {
		// A version's own filter group is whole; the other version's is empty.
		if got := FilterItemByGen(gen); got != nil &&
			oneGeneration(t, "FilterItemByGen("+gen+")", got, func(g string) int { return generations[g].records }) != gen {
			return false
		}
	}
	if it, ok := GetItemByPk(1); !ok || (it.Gen != "A" && it.Gen != "B") {
		t.Errorf("GetItemByPk(1) = %+v, %v", it, ok)
		return false
	}
	// Only version A has record 10.
	if it, ok := GetItemByPk(10); ok && it.Gen != "A" {
		t.Errorf("GetItemByPk(10) is of version %s", it.Gen)
		return false
	}
	return true
}

// Readers on other goroutines see either version whole while one goroutine
// reloads the two versions in turn; run with -race.
func TestReadersSeeOneGeneration(t *testing.T) {
	versions := []string{edited(t, "item.xlsx"), input(t, "item.xlsx")}
	if !readOnce(t) {
		t.Fatal("the start-up records are not version A")
	}
	done := make(chan struct{})
	var readers sync.WaitGroup
	for r := 0; r < 4; r++ {
		readers.Add(1)
		go func() {
			defer readers.Done()
			for {
				select {
				case <-done:
					return
				default:
				}
				if !readOnce(t) {
					return
				}
			}
		}()
	}
	for i := 0; i < 20; i++ {
		if msg := LoadItem(versions[i%2]); msg != "" {
			t.Error(msg)
			break
		}
	}
	close(done)
	readers.Wait()
	if it, _ := GetItemByPk(1); it == nil || it.Gen != "A" {
		t.Errorf("the last reload published %+v, want version A", it)
	}
}
