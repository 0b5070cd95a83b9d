package def

import (
	"os"
	"path/filepath"
	"reflect"
	"testing"
)

// Every row of draft.xlsx is skipped: the compiled-in list and the list of
// a reload are both empty lists, equal as records.
func TestAllRowsSkippedGiveAnEmptyListCompiledInAndReloaded(t *testing.T) {
	start := GetDraft()
	if start == nil || len(start) != 0 {
		t.Fatalf("compiled in: %#v", start)
	}
	if msg := LoadDraft(filepath.Join(os.Getenv("DEFGEN_INPUT"), "draft.xlsx")); msg != "" {
		t.Fatal(msg)
	}
	if !reflect.DeepEqual(GetDraft(), start) {
		t.Errorf("reloaded %#v, compiled in %#v", GetDraft(), start)
	}
}
