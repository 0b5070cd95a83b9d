package def

import "testing"

// item.xlsx and shop.xlsx decode their json columns into the types that
// hero.xlsx's row 4 declares.
func TestJsonTypesSharedBetweenWorkbooks(t *testing.T) {
	item, ok := GetItemByPk(7)
	if !ok || len(item.Rewards.Items()) != 2 || item.Rewards.Items()[0].Id != 3 || item.Rewards.Items()[1].Count != 0 {
		t.Fatalf("item 7 rewards %q decoded as %v", item.Rewards.source, item.Rewards.item)
	}
	shop, ok := GetShopByPk(2)
	if !ok || len(shop.Gifts.Items()) != 1 || shop.Gifts.Items()[0].Name != "lily" {
		t.Fatalf("shop 2 gifts %q decoded as %v", shop.Gifts.source, shop.Gifts.item)
	}
	hero, ok := GetHeroByPk(1)
	if !ok || hero.Label() != "hero-1" {
		t.Fatalf("hero 1: %+v", hero)
	}
	gift := hero.Gifts.Items()
	if len(gift) != 1 || gift[0].Name != "rose" || string(gift[0].Raw) != `{"a":1}` {
		t.Fatalf("hero 1 gifts %q decoded as %v", hero.Gifts.source, hero.Gifts.item)
	}
	var bag Bag
	bag.Items = append(bag.Items, Reward{Id: 1})
	if len(bag.Items) != 1 {
		t.Fatal("the bag sheet's json field is no list of Reward")
	}
}

// A reload decodes again into the shared types.
func TestJsonTypesSharedAfterReload(t *testing.T) {
	if msg := LoadFile(input(t, "item.xlsx")); msg != "" {
		t.Fatal(msg)
	}
	item, _ := GetItemByPk(7)
	if len(item.Rewards.Items()) != 2 || item.Rewards.Items()[1].Id != 5 {
		t.Fatalf("item 7 after reload: %v", item.Rewards.item)
	}
}
