package def

import (
	"reflect"
	"sort"
	"testing"
)

// What item.xlsx holds, record by record, as the workbook writes it.
type itemWant struct {
	name     string
	kind     int32
	level    int32
	weight   float32
	tradable bool
	source   string
	rewards  []int // decoded reward ids
	bonus    *Bonus
	expr     int32
}

var itemsWanted = map[int32]itemWant{
	1: {"sword", 1, 10, 2.5, true, `[{"id":1},{"id":2}]`, []int{1, 2}, &Bonus{1, 100, "fire", 0.5, true}, 31},
	2: {"shield \"big\"", 2, 10, 4, false, `[]`, []int{}, nil, 9},
	7: {"sword", 1, 20, 2.5, false, `[{"id":3}]`, []int{3}, &Bonus{2, 31, "ice \"cold\"", 0, false}, 0},
}

func rewardIds(r Rewards_Json) []int {
	if r.item == nil {
		return nil
	}
	ids := []int{}
	for _, it := range r.item {
		ids = append(ids, it.Id)
	}
	return ids
}

func TestItemStartupRecords(t *testing.T) {
	all := GetItem()
	if len(all) != len(itemsWanted) {
		t.Fatalf("GetItem() holds %d records, want %d", len(all), len(itemsWanted))
	}
	for id, want := range itemsWanted {
		rec, ok := all[id]
		if !ok {
			t.Errorf("no record %d", id)
			continue
		}
		got := itemWant{rec.Name, rec.Kind, rec.Level, rec.Weight, rec.Tradable, rec.Rewards.source,
			rewardIds(rec.Rewards), rec.Bonus, rec.Expr}
		if !reflect.DeepEqual(got, want) {
			t.Errorf("record %d = %+v, want %+v", id, got, want)
		}
		if rec.Id != id {
			t.Errorf("record under key %d has Id %d", id, rec.Id)
		}
	}
}

func TestItemByPk(t *testing.T) {
	for id := range itemsWanted {
		rec, ok := GetItemByPk(id)
		if !ok || rec == nil || rec.Id != id {
			t.Errorf("GetItemByPk(%d) = %v, %v", id, rec, ok)
		}
	}
	for _, id := range []int32{0, 3, 5, -1} {
		if rec, ok := GetItemByPk(id); ok || rec != nil {
			t.Errorf("GetItemByPk(%d) = %v, %v, want nil, false", id, rec, ok)
		}
	}
}

func ids(recs []*Item) []int {
	var out []int
	for _, r := range recs {
		out = append(out, int(r.Id))
	}
	sort.Ints(out)
	return out
}

func TestItemFilters(t *testing.T) {
	cases := []struct {
		what string
		got  []*Item
		want []int
	}{
		{"name sword", FilterItemByName("sword"), []int{1, 7}},
		{"name with quotes", FilterItemByName("shield \"big\""), []int{2}},
		{"name absent", FilterItemByName("axe"), nil},
		{"kind weapon", FilterItemByKind(Kind_Weapon), []int{1, 7}},
		{"kind armor", FilterItemByKind(Kind_Armor), []int{2}},
		{"kind absent", FilterItemByKind(3), nil},
		{"level 10", FilterItemByLevel(10), []int{1, 2}},
		{"level 20", FilterItemByLevel(20), []int{7}},
		{"level absent", FilterItemByLevel(99), nil},
		{"weight 2.5", FilterItemByWeight(2.5), []int{1, 7}},
		{"weight 4", FilterItemByWeight(4), []int{2}},
		{"weight absent", FilterItemByWeight(0), nil},
	}
	for _, c := range cases {
		if got := ids(c.got); !reflect.DeepEqual(got, c.want) {
			t.Errorf("%s: %v, want %v", c.what, got, c.want)
		}
		if c.want == nil && c.got != nil {
			t.Errorf("%s: want a nil list, got %#v", c.what, c.got)
		}
	}
}

func TestItemConstants(t *testing.T) {
	if Kind_Weapon != 1 || Kind_Armor != 2 {
		t.Errorf("Kind_Weapon, Kind_Armor = %d, %d", Kind_Weapon, Kind_Armor)
	}
}

func TestItemFieldGetters(t *testing.T) {
	rec, _ := GetItemByPk(1)
	if rec.getName() != "sword" || rec.getKind() != 1 || rec.getLevel() != 10 || rec.getWeight() != 2.5 ||
		!rec.getTradable() || rec.getRewards().source != rec.Rewards.source || rec.getBonus() != rec.Bonus ||
		rec.getExpr() != 31 {
		t.Errorf("getters of record 1 disagree with its fields: %+v", rec)
	}
	if b := rec.getBonus(); b.getHp() != 100 || b.getTag() != "fire" || b.getRate() != 0.5 || !b.getOk() {
		t.Errorf("getters of the nested record: %+v", b)
	}
}

func TestVersionRoundTrip(t *testing.T) {
	if got := GetItemVersion(""); got != "" {
		t.Errorf("version before the first store = %q", got)
	}
	if got := SetItemVersion("d41d8cd98f00b204e9800998ecf8427e"); got != "" {
		t.Errorf("SetItemVersion returned %q", got)
	}
	if got := GetItemVersion("ignored"); got != "d41d8cd98f00b204e9800998ecf8427e" {
		t.Errorf("GetItemVersion = %q", got)
	}
	// The same slots through the registry.
	for _, name := range []string{"item.xlsx", "hero.xlsx"} {
		entry, ok := func_map[name]
		if !ok || len(entry) != 3 {
			t.Fatalf("registry entry %s = %v", name, entry)
		}
		if got := entry[1]("v-" + name); got != "" {
			t.Errorf("%s version setter returned %q", name, got)
		}
		if got := entry[2](""); got != "v-"+name {
			t.Errorf("%s version getter = %q", name, got)
		}
	}
	if GetItemVersion("") != "v-item.xlsx" || GetHeroVersion("") != "v-hero.xlsx" {
		t.Errorf("registry and version functions disagree")
	}
}
