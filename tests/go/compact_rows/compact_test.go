package def

import (
	"math"
	"os"
	"path/filepath"
	"strings"
	"testing"
)

// The tables over the threshold hold their records as text, the others as
// the composite literal.
func TestLargeTablesAreCompact(t *testing.T) {
	for file, compact := range map[string]bool{"item.go": true, "drop.go": true, "hero.go": false, "shop.go": false} {
		text, err := os.ReadFile(filepath.Join(os.Getenv("DEFGEN_INPUT"), "def", file))
		if err != nil {
			t.Fatal(err)
		}
		if got := strings.Contains(string(text), "compactParts("); got != compact {
			t.Errorf("%s: compact form %v, want %v", file, got, compact)
		}
	}
}

func TestCompactValues(t *testing.T) {
	items := GetItem()
	one, two, three, four, five, six := items[1], items[2], items[3], items[4], items[5], items[6]
	if one.Name != "tab\tline\nback\\tick`quote\"" || two.Name != "中文\ufeff" || three.Name != "" {
		t.Errorf("names %q %q %q", one.Name, two.Name, three.Name)
	}
	for _, c := range []struct {
		got  float32
		bits uint32
	}{{one.Weight, 0x7f7fffff}, {two.Weight, 0}, {three.Weight, 0}, {four.Weight, 0}, {five.Weight, 1}, {six.Weight, math.Float32bits(0.1)}} {
		if math.Float32bits(c.got) != c.bits {
			t.Errorf("float %g has bits %08x, want %08x", c.got, math.Float32bits(c.got), c.bits)
		}
	}
	if one.Expr != 31 || two.Expr != 9 || six.Expr != 33 || six.Blank != -7 || one.Level != 10 || two.Level != -3 {
		t.Errorf("ints %d %d %d %d %d %d", one.Expr, two.Expr, six.Expr, six.Blank, one.Level, two.Level)
	}
	if !one.Tradable || two.Tradable || three.Tradable || !four.Tradable || one.Kind != Kind_Weapon || three.Kind != 0 {
		t.Errorf("bools and consts %+v %+v %+v", one, two, three)
	}
	if one.Bonus == nil || one.Bonus.Tag != "fire\tand\\ice" || one.Bonus.Rate != 0.5 || !one.Bonus.Ok || two.Bonus != nil ||
		three.Bonus == nil || three.Bonus.Hp != 31 || three.Bonus.Ok {
		t.Errorf("nested records %+v %+v %+v", one.Bonus, two.Bonus, three.Bonus)
	}
	if r := one.Rewards.Items(); len(r) != 1 || r[0].Id != 1 || r[0].Count != 2 || len(six.Rewards.Items()) != 2 ||
		four.Rewards.Items() != nil || three.Rewards.Items() != nil {
		t.Errorf("json columns not decoded: %+v %+v", one.Rewards, six.Rewards)
	}
}

// Referers point at the records of the collections that readers see: into
// the table itself, across a cycle, into a small table, and from one.
func TestCompactLinks(t *testing.T) {
	items, heroes, guilds := GetItem(), GetHero(), GetGuild()
	if items[1].Item != items[2] || items[6].Item != items[7] || items[int32(len(items))].Item != items[1] {
		t.Error("self references do not link the table's records")
	}
	if items[1].Hero != heroes[1] || heroes[2].Item != items[6] || items[3].Guild != guilds[11] {
		t.Error("referers between tables do not link the current records")
	}
	if shop := GetShop(); shop[1].Item != items[3] || shop[2].Item != items[int32(len(items))] {
		t.Error("a small table does not link the large table's records")
	}
	if len(Item_rows) != len(items) || Item_rows[3].Id != 4 {
		t.Errorf("the rows are not in row order: %d records, the fourth %d", len(Item_rows), Item_rows[3].Id)
	}
	if n := len(FilterItemByKind(Kind_Armor)); n == 0 {
		t.Error("the filter index is empty")
	}
	drops := GetDrop()
	if len(drops) != 10001 || drops[10000].Name != "drop 10000" || len(FilterDropByKind(3)) == 0 {
		t.Errorf("the list table holds %d records", len(drops))
	}
}
