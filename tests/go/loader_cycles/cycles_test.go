package def

import "testing"

// Every quest names the next one, the last the first: the links hold the
// records of one collection.
func checkQuests(t *testing.T) {
	t.Helper()
	quests := GetQuest()
	for id, next := range map[int32]int32{1: 2, 2: 3, 3: 1} {
		q := quests[id]
		if q == nil || q.Quest != quests[next] {
			t.Errorf("quest %d links to %p, want quest %d of the current records at %p", id, q.Quest, next, quests[next])
		}
	}
}

func TestCycleLinksAtStartUp(t *testing.T) {
	checkQuests(t)
	heroes, guilds := GetHero(), GetGuild()
	if heroes[1].Guild != guilds[10] || heroes[2].Guild != guilds[10] || guilds[10].Hero != heroes[2] {
		t.Errorf("heroes %+v and guilds %+v are not linked", heroes, guilds)
	}
}

// A table that refers to itself points into its new records after a reload,
// never into the records it replaced.
func TestSelfReferenceAfterReload(t *testing.T) {
	before := GetQuest()
	if msg := LoadQuest(input(t, "quest.xlsx")); msg != "" {
		t.Fatal(msg)
	}
	if same(GetQuest(), before) {
		t.Fatal("the reload kept the collection")
	}
	checkQuests(t)
	for _, q := range GetQuest() {
		for _, old := range before {
			if q.Quest == old {
				t.Errorf("quest %d still links to a replaced record", q.Id)
			}
		}
	}
}

func TestMissingKeyOfItsOwnTable(t *testing.T) {
	before := GetQuest()
	p := edited(t, "quest_missing.xlsx")
	want := "referer引用了不存在的主键，在文件" + p + "的第7行第3列，值为：9"
	if msg := LoadQuest(p); msg != want {
		t.Errorf("message\n got %q\nwant %q", msg, want)
	}
	if !same(GetQuest(), before) {
		t.Error("a failed reload replaced the collection")
	}
	checkQuests(t)
}

// Tables that refer to each other: each reload links to the other table's
// records as published.
func TestCycleOfTwoTablesAfterReload(t *testing.T) {
	for _, load := range []func(string) string{
		func(string) string { return LoadHero(input(t, "hero.xlsx")) },
		func(string) string { return LoadGuild(input(t, "guild.xlsx")) },
	} {
		if msg := load(""); msg != "" {
			t.Fatal(msg)
		}
	}
	heroes, guilds := GetHero(), GetGuild()
	if guilds[10].Hero != heroes[2] {
		t.Error("the guild does not link to the reloaded hero")
	}
	if heroes[2].Guild == nil || heroes[2].Guild.Id != 10 {
		t.Errorf("hero 2 links to %+v", heroes[2].Guild)
	}
}

func same(a, b map[int32]*Quest) bool {
	return len(a) == len(b) && func() bool {
		for k := range a {
			if a[k] != b[k] {
				return false
			}
		}
		return true
	}()
}
