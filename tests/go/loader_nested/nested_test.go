package def

import (
	"os"
	"path/filepath"
	"testing"
)

// The table file of maps/shop.xlsx, flattened into the package, works with
// the common file and the top-level table it refers to; deployed flat,
// every workbook loads from the default location.
func TestFlattenedSubdirectoryTable(t *testing.T) {
	if s, ok := GetShopByPk(2); !ok || s.Item != GetItem()[3] {
		t.Fatalf("shop 2 at start-up: %+v", s)
	}
	if msg := LoadFile(input(t, "maps/shop.xlsx")); msg != "" {
		t.Fatal(msg)
	}
	if s, ok := GetShopByPk(2); !ok || s.Item != GetItem()[3] || s.Cost != 20 {
		t.Fatalf("shop 2 after LoadFile: %+v", s)
	}

	for _, p := range []string{"item.xlsx", "maps/shop.xlsx"} {
		flat := filepath.Join(exeDir(t), filepath.Base(p))
		copyFile(t, input(t, p), flat)
		defer os.Remove(flat)
	}
	if msgs := LoadAll(); len(msgs) != 0 {
		t.Fatalf("LoadAll() = %q", msgs)
	}
	if len(GetShop()) != 3 || len(GetItem()) != 4 {
		t.Errorf("%d shops, %d items", len(GetShop()), len(GetItem()))
	}
}
