package def

import (
	"reflect"
	"sort"
	"testing"
)

// What docs/workbook-format.md says the example workbooks of examples/guide
// give: every column type, defaults of empty cells, integer expressions,
// filters, sheet references, referers between workbooks and within one, and
// how formatted cells are read.

func hero(t *testing.T, id int32) *Hero {
	t.Helper()
	h, ok := GetHeroByPk(id)
	if !ok {
		t.Fatalf("no hero %d", id)
	}
	return h
}

func names(list []*Hero) []string {
	var out []string
	for _, h := range list {
		out = append(out, h.Name)
	}
	sort.Strings(out)
	return out
}

func TestGuideHeroColumns(t *testing.T) {
	arthur := hero(t, 1)
	if arthur.Name != "Arthur" || arthur.Job != Job_Warrior || arthur.Level != 10 || arthur.Speed != 5.5 ||
		!arthur.Recruitable {
		t.Errorf("hero 1: %+v", *arthur)
	}
	items := arthur.Rewards.Items()
	if len(items) != 1 || items[0].Id != 1001 || items[0].Count != 2 {
		t.Errorf("hero 1 rewards: %v", items)
	}
	if arthur.Talent == nil || *arthur.Talent != (Talent{1, "Shield Wall", 20, 0, true}) {
		t.Errorf("hero 1 talent (row 5 of talent): %+v", arthur.Talent)
	}
	if arthur.Weapon == nil || arthur.Weapon.Name != "Excalibur" || arthur.Weapon.Hero != arthur {
		t.Errorf("hero 1 weapon: %+v", arthur.Weapon)
	}
	merlin := hero(t, 2)
	if merlin.Level != 30 || merlin.Rewards.Items() == nil || len(merlin.Rewards.Items()) != 0 {
		t.Errorf("hero 2: level %d (2*15), rewards %v ([])", merlin.Level, merlin.Rewards.Items())
	}
	if merlin.Talent == nil || merlin.Talent.Name != "Arcane Mind" || merlin.Talent.Crit != 0.1 || merlin.Talent.Passive {
		t.Errorf("hero 2 talent (row 6 of talent): %+v", merlin.Talent)
	}
	robin := hero(t, 3)
	if robin.Level != 0 || robin.Recruitable || robin.Talent != nil || robin.Rewards.Items() != nil {
		t.Errorf("hero 3 (empty level, 0, empty rewards, -): %+v", *robin)
	}
	if len(GetHero()) != 4 {
		t.Errorf("the row whose first cell is empty is skipped: %d heroes", len(GetHero()))
	}
	if Job_Warrior != 1 || Job_Mage != 2 || Job_Archer != 3 {
		t.Errorf("job constants: %d %d %d", Job_Warrior, Job_Mage, Job_Archer)
	}
	if got := names(FilterHeroByJob(Job_Warrior)); !reflect.DeepEqual(got, []string{"Arthur", "Lancelot"}) {
		t.Errorf("warriors: %v", got)
	}
	if got := names(FilterHeroByLevel(25)); !reflect.DeepEqual(got, []string{"Lancelot"}) {
		t.Errorf("level 25: %v", got)
	}
	if FilterHeroByLevel(99) != nil {
		t.Errorf("a value no record has gives nil")
	}
}

func TestGuideReferers(t *testing.T) {
	for _, w := range GetWeapon() {
		if w.Hero == nil || w.Hero.Weapon != w {
			t.Errorf("weapon %d and its hero do not name each other", w.Id)
		}
	}
	q1, _ := GetQuestByPk(1)
	q3, _ := GetQuestByPk(3)
	if q1.Quest.Title != "Slay the dragon" || q3.Quest != q1 {
		t.Errorf("quests: 1 -> %q, 3 -> %+v", q1.Quest.Title, q3.Quest)
	}
}

func TestGuideDropList(t *testing.T) {
	drops := GetDrop()
	var counts []int32
	for _, d := range drops {
		counts = append(counts, d.Count)
	}
	// Row order; empty is 0; 1|2 is 3; 1+2*3 is 9 (left to right).
	if !reflect.DeepEqual(counts, []int32{1, 0, 3, 9}) {
		t.Errorf("counts: %v", counts)
	}
	if drops[3].Chance != 0.1 {
		t.Errorf("1e-1: %v", drops[3].Chance)
	}
	if len(FilterDropByMonster("slime")) != 2 || len(FilterDropByChance(1)) != 1 {
		t.Errorf("filters: %d slime, %d with chance 1", len(FilterDropByMonster("slime")), len(FilterDropByChance(1)))
	}
}

func TestGuideEventCells(t *testing.T) {
	want := map[int32]Event{
		1: {1, "Spring Festival", "2024-05-01", "25%", 1.5, 3, true, "Go! "},
		2: {2, "Harvest Moon", "2024-10-01", "12.50%", 2.5, 7, true, "Rise"},
	}
	for id, w := range want {
		if e, ok := GetEventByPk(id); !ok || *e != w {
			t.Errorf("event %d: %+v, want %+v", id, e, w)
		}
	}
}
