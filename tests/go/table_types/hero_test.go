package def

import "testing"

func TestHeroRefersToItemRecords(t *testing.T) {
	cases := []struct {
		id, item int32
		name     string
	}{
		{1, 1, "knight"},
		{2, 7, "archer"},
	}
	for _, c := range cases {
		hero, ok := GetHeroByPk(c.id)
		if !ok {
			t.Fatalf("GetHeroByPk(%d) found nothing", c.id)
		}
		item, _ := GetItemByPk(c.item)
		if hero.Name != c.name || hero.Item == nil || hero.Item != item {
			t.Errorf("hero %d = %+v, want %s with the record of item %d", c.id, hero, c.name, c.item)
		}
	}
	if _, ok := GetHeroByPk(3); ok {
		t.Errorf("GetHeroByPk(3) found a record")
	}
	if len(GetHero()) != 2 {
		t.Errorf("GetHero() holds %d records", len(GetHero()))
	}
}

// hero.xlsx has no filter column: its json column is decoded at start-up all
// the same.
func TestHeroJsonDecodedWithoutFilters(t *testing.T) {
	hero, _ := GetHeroByPk(1)
	if len(hero.Gifts.item) != 1 || hero.Gifts.item[0].Name != "rose" {
		t.Errorf("gifts of hero 1 = %q decoded as %v", hero.Gifts.source, hero.Gifts.item)
	}
	// An empty source does not decode: item stays unset.
	hero, _ = GetHeroByPk(2)
	if hero.Gifts.source != "" || hero.Gifts.item != nil {
		t.Errorf("gifts of hero 2 = %q decoded as %v", hero.Gifts.source, hero.Gifts.item)
	}
}
