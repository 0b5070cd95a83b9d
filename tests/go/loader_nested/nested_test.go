package def

import (
	"io/ioutil"
	"os"
	"path/filepath"
	"testing"
)

// The table file of maps/shop.xlsx, flattened into the package, works with
// the common file and the top-level table it refers to; deployed flat,
// every workbook loads from the default location.
func TestFlattenedSubdirectoryTable(t *testing.T) {
	in := os.Getenv("DEFGEN_INPUT")
	if s, ok := GetShopByPk(2); !ok || s.Item != GetItem()[3] {
		t.Fatalf("shop 2 at start-up: %+v", s)
	}
	if msg := LoadFile(filepath.Join(in, "maps", "shop.xlsx")); msg != "" {
		t.Fatal(msg)
	}
	if s, ok := GetShopByPk(2); !ok || s.Item != GetItem()[3] || s.Cost != 20 {
		t.Fatalf("shop 2 after LoadFile: %+v", s)
	}

	exe, err := filepath.Abs(os.Args[0])
	if err != nil {
		t.Fatal(err)
	}
	for _, p := range []string{"item.xlsx", "maps/shop.xlsx"} {
		data, err := ioutil.ReadFile(filepath.Join(in, p))
		if err != nil {
			t.Fatal(err)
		}
		flat := filepath.Join(filepath.Dir(exe), filepath.Base(p))
		if err := ioutil.WriteFile(flat, data, 0644); err != nil {
			t.Fatal(err)
		}
		defer os.Remove(flat)
	}
	if msgs := LoadAll(); len(msgs) != 0 {
		t.Fatalf("LoadAll() = %q", msgs)
	}
	if len(GetShop()) != 3 || len(GetItem()) != 4 {
		t.Errorf("%d shops, %d items", len(GetShop()), len(GetItem()))
	}
}
