package def

import "testing"

// The rows that carry only a height are no records, and a row of the
// referenced sheet between its data rows reads as a record of defaults.
func TestRowsCarryingOnlyAHeightAreNoRecords(t *testing.T) {
	items := GetItem()
	if len(items) != 3 {
		t.Fatalf("GetItem() has %d records, want 3", len(items))
	}
	for id, want := range map[int32]int32{1: 10, 2: 30, 3: 0} {
		if got := items[id].Attr.Value; got != want {
			t.Errorf("record %d: Attr.Value = %d, want %d", id, got, want)
		}
	}
}
