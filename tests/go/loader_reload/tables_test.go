package def

import (
	"fmt"
	"os"
	"path/filepath"
	"reflect"
	"sort"
	"strings"
	"testing"
)

// The collections as package initialisation built them from the static
// data. Published collections are never changed, so these stay the
// start-up records for the whole run.
var (
	startItems   map[int32]*Item
	startShops   map[int32]*Shop
	startNotices []*Notice
	startTails   map[int32]*Tail
)

func TestMain(m *testing.M) {
	startItems, startShops, startNotices, startTails = GetItem(), GetShop(), GetNotice(), GetTail()
	os.Exit(m.Run())
}

// reloadInputs brings every table back to the workbooks it was generated
// from, in referer order.
func reloadInputs(t *testing.T) {
	t.Helper()
	for _, c := range []struct {
		load func(string) string
		name string
	}{{LoadItem, "item.xlsx"}, {LoadShop, "shop.xlsx"}, {LoadNotice, "notice.xlsx"}, {LoadTail, "tail.xlsx"}} {
		if msg := c.load(input(t, c.name)); msg != "" {
			t.Fatalf("reload of %s: %s", c.name, msg)
		}
	}
}

func same(a, b interface{}) bool { return reflect.ValueOf(a).Pointer() == reflect.ValueOf(b).Pointer() }

type itemWant struct {
	id                int32
	name              string
	kind, level, star int32
	price             float32
	usable            bool
	source            string
	rewards           []*Reward // nil when the source does not decode
	attr              *Attr
}

var (
	strongAttr = &Attr{Id: 1, Hp: 100, Crit: true, Rate: 0.5, Desc: "strong"}
	weakAttr   = &Attr{Id: 2, Desc: "weak"} // empty int and float cells
)

// The records of item.xlsx; the row with an empty first cell is skipped and
// the row of empty cells has zero values.
var wantItems = []itemWant{
	{1, "sword", Kind_Weapon, 10, 3, 1.5, true, `[{"id":7,"count":2}]`, []*Reward{{Id: 7, Count: 2}}, strongAttr},
	{2, "shield", Kind_Armor, 10, 5, 2.25, false, `[]`, []*Reward{}, nil},
	{3, "potion", 0, 0, 0, 0, false, ``, nil, strongAttr},
	{4, "bow", Kind_Weapon, 20, 3, 0.1, true, `[{"id":1,"count":1},{"id":2,"count":5}]`,
		[]*Reward{{Id: 1, Count: 1}, {Id: 2, Count: 5}}, weakAttr},
}

func checkItems(t *testing.T, items map[int32]*Item) {
	t.Helper()
	if len(items) != len(wantItems) {
		t.Fatalf("%d items, want %d", len(items), len(wantItems))
	}
	for _, w := range wantItems {
		it, ok := items[w.id]
		if !ok {
			t.Fatalf("item %d missing", w.id)
		}
		got := itemWant{it.Id, it.Name, it.Kind, it.Level, it.Star, it.Price, it.Usable, it.Rewards.source,
			it.Rewards.item, it.Attr}
		if !reflect.DeepEqual(got, w) {
			t.Errorf("item %d:\n got %+v\nwant %+v", w.id, got, w)
		}
	}
	// Two rows that refer to one row of the referenced sheet get records of their own.
	if items[1].Attr == items[3].Attr {
		t.Error("items 1 and 3 share one attr record")
	}
}

// With `items`, each referer must point to the record of that collection;
// without, to a record with the right key.
func checkShops(t *testing.T, shops map[int32]*Shop, items map[int32]*Item) {
	t.Helper()
	want := []struct {
		id, item, cost int32
		tag            string
	}{{1, 1, 100, "hot"}, {2, 3, 20, "new"}, {3, 1, 90, "hot"}}
	if len(shops) != len(want) {
		t.Fatalf("%d shops, want %d", len(shops), len(want))
	}
	for _, w := range want {
		s := shops[w.id]
		if s == nil || s.Id != w.id || s.Cost != w.cost || s.Tag != w.tag {
			t.Errorf("shop %d: %+v", w.id, s)
			continue
		}
		if s.Item == nil || s.Item.Id != w.item {
			t.Errorf("shop %d points to %+v, not to item %d", w.id, s.Item, w.item)
		} else if items != nil && s.Item != items[w.item] {
			t.Errorf("shop %d points to %p, not to item %d at %p", w.id, s.Item, w.item, items[w.item])
		}
	}
}

func checkNotices(t *testing.T, notices []*Notice) {
	t.Helper()
	want := []Notice{{Text: "welcome", Weight: 1, Flag: true}, {Text: "maintenance", Weight: 2}, {Text: "event", Weight: 1},
		{Text: " ", Weight: 3}}
	if len(notices) != len(want) {
		t.Fatalf("%d notices, want %d", len(notices), len(want))
	}
	for i, w := range want {
		if *notices[i] != w {
			t.Errorf("notice %d: %+v, want %+v", i, *notices[i], w)
		}
	}
}

func itemIds(items []*Item) []int32 {
	var ids []int32
	for _, it := range items {
		ids = append(ids, it.Id)
	}
	sort.Slice(ids, func(i, j int) bool { return ids[i] < ids[j] })
	return ids
}

// The filter indexes hold exactly the records of the current collections.
func checkFilters(t *testing.T) {
	t.Helper()
	items := GetItem()
	for _, it := range FilterItemByKind(Kind_Weapon) {
		if items[it.Id] != it {
			t.Errorf("kind filter holds item %d of another collection", it.Id)
		}
	}
	if got := itemIds(FilterItemByKind(Kind_Weapon)); !reflect.DeepEqual(got, []int32{1, 4}) {
		t.Errorf("FilterItemByKind(Kind_Weapon) = %v", got)
	}
	if got := itemIds(FilterItemByStar(3)); !reflect.DeepEqual(got, []int32{1, 4}) {
		t.Errorf("FilterItemByStar(3) = %v", got)
	}
	if got := FilterItemByStar(99); got != nil {
		t.Errorf("FilterItemByStar(99) = %v", got)
	}
	hot := FilterShopByTag("hot")
	if len(hot) != 2 || GetShop()[hot[0].Id] != hot[0] {
		t.Errorf("FilterShopByTag(hot) = %v", hot)
	}
	notices := GetNotice()
	if got := FilterNoticeByWeight(1); len(got) != 2 || got[0] != notices[0] || got[1] != notices[2] {
		t.Errorf("FilterNoticeByWeight(1) = %v", got)
	}
}

func checkStartupRecords(t *testing.T) {
	t.Helper()
	checkItems(t, GetItem())
	checkShops(t, GetShop(), nil)
	checkNotices(t, GetNotice())
	checkFilters(t)
	if !reflect.DeepEqual(GetItem(), startItems) || !reflect.DeepEqual(GetShop(), startShops) ||
		!reflect.DeepEqual(GetNotice(), startNotices) || !reflect.DeepEqual(GetTail(), startTails) {
		t.Error("records differ from the start-up records")
	}
}

// A row whose last cell is empty and not stored (as LibreOffice and openpyxl
// save it) reads that cell as empty, at start-up and at every reload.
func TestRowWithoutItsLastCell(t *testing.T) {
	defer reloadInputs(t)
	want := map[int32]Tail{1: {Id: 1, Name: "first"}, 2: {Id: 2, Name: "second", Note: "noted"}}
	for round := 0; round < 2; round++ {
		tails := GetTail()
		if len(tails) != len(want) {
			t.Fatalf("%d tails, want %d", len(tails), len(want))
		}
		for id, w := range want {
			if tails[id] == nil || *tails[id] != w {
				t.Errorf("tail %d: %+v, want %+v", id, tails[id], w)
			}
		}
		if msg := LoadTail(input(t, "tail.xlsx")); msg != "" {
			t.Fatalf("reload of the unchanged workbook: %s", msg)
		}
	}
}

func TestStartupRecords(t *testing.T) {
	checkStartupRecords(t)
	checkShops(t, GetShop(), GetItem())
	if v, ok := GetItemByPk(4); !ok || v.Name != "bow" {
		t.Errorf("GetItemByPk(4) = %v, %v", v, ok)
	}
	if v, ok := GetItemByPk(5); ok || v != nil {
		t.Errorf("GetItemByPk(5) = %v, %v", v, ok)
	}
}

// A reload of the unchanged workbooks publishes new collections with the
// start-up records' values.
func TestReloadUnchangedFromPath(t *testing.T) {
	reloadInputs(t)
	if same(GetItem(), startItems) || same(GetShop(), startShops) || same(GetNotice(), startNotices) {
		t.Fatal("a reload kept the start-up collection")
	}
	checkStartupRecords(t)
	checkShops(t, GetShop(), GetItem())
	for _, it := range startItems {
		if GetItem()[it.Id] == it {
			t.Errorf("item %d is still the start-up record", it.Id)
		}
	}
}

// A referer resolves against the referenced table's records as published
// when the referring table is loaded.
func TestRefererFollowsPublishedRecords(t *testing.T) {
	defer reloadInputs(t)
	reloadInputs(t)
	before := GetItem()
	if msg := LoadItem(input(t, "item.xlsx")); msg != "" {
		t.Fatal(msg)
	}
	checkShops(t, GetShop(), before)
	if msg := LoadShop(input(t, "shop.xlsx")); msg != "" {
		t.Fatal(msg)
	}
	checkShops(t, GetShop(), GetItem())
}

func openError(path string) string {
	_, err := os.Open(path)
	if err == nil {
		return "no error opening " + path
	}
	return err.Error()
}

var loaders = []struct {
	name string
	load func(string) string
}{{"item.xlsx", LoadItem}, {"notice.xlsx", LoadNotice}, {"shop.xlsx", LoadShop}, {"tail.xlsx", LoadTail}}

// Without a path a loader reads its workbook from the default location. The
// test binary built by after.sh runs this with the workbooks placed there;
// in the plain test run nothing is there, and each loader names the path it
// looked at.
func TestDefaultLocation(t *testing.T) {
	defer reloadInputs(t)
	dir := exeDir(t) + "/" + defaultSubdir
	if os.Getenv("DEFGEN_WORKBOOKS_PLACED") != "" {
		reloadInputs(t)
		items, shops, notices := GetItem(), GetShop(), GetNotice()
		for _, l := range loaders {
			if msg := l.load(""); msg != "" {
				t.Fatalf("%s: %s", l.name, msg)
			}
		}
		if same(GetItem(), items) || same(GetShop(), shops) || same(GetNotice(), notices) {
			t.Fatal("a default reload kept the collection")
		}
		checkStartupRecords(t)
		if msgs := LoadAll(); len(msgs) != 0 {
			t.Fatalf("LoadAll() = %q", msgs)
		}
		checkStartupRecords(t)
		return
	}
	for _, l := range loaders {
		if msg, want := l.load(""), openError(dir+l.name); msg != want {
			t.Errorf("%s from its default location: %q, want %q", l.name, msg, want)
		}
	}
	checkStartupRecords(t)
}

// A workbook missing at the default location is looked for in the xlsx
// directory under the working directory.
func TestFallbackDirectory(t *testing.T) {
	if os.Getenv("DEFGEN_WORKBOOKS_PLACED") != "" {
		t.Skip("the workbooks are at the default location")
	}
	defer reloadInputs(t)
	if err := os.Mkdir("xlsx", 0755); err != nil {
		t.Fatal(err)
	}
	defer os.RemoveAll("xlsx")
	copyFile(t, edited(t, "v2/item.xlsx"), "xlsx/item.xlsx")
	if msg := LoadItem(""); msg != "" {
		t.Fatal(msg)
	}
	checkSecondVersion(t)
}

// edited.d/v2/item.xlsx renames item 1, raises its star and drops item 4.
func checkSecondVersion(t *testing.T) {
	t.Helper()
	items := GetItem()
	if len(items) != 3 || items[1].Name != "great sword" || items[1].Star != 4 {
		t.Fatalf("not the second version: %d items, item 1 %+v", len(items), items[1])
	}
	if got := itemIds(FilterItemByStar(4)); !reflect.DeepEqual(got, []int32{1}) {
		t.Errorf("FilterItemByStar(4) = %v", got)
	}
	if got := FilterItemByStar(3); got != nil {
		t.Errorf("FilterItemByStar(3) = %v after the reload", got)
	}
}

// Every loader message, each provoked by a workbook edited after generation;
// the records in force before the call stay in force. The workbooks under
// rejected/ carry a value that the generator refuses too (after.sh runs the
// generator on each).
func TestLoaderMessages(t *testing.T) {
	reloadInputs(t)
	const (
		header     = "表头与生成时不一致，请重新生成配置代码，在文件%s第%d张表第%d列，期望为：\"%s\"，实际为：\"%s\""
		badInt     = "int解析失败，在文件%s的第%d行第%d列，值为：%s"
		badUnique  = "unique类型的值必须为大于 等于 0的整数，在文件%s的第%d行第%d列，值为：\"%s\""
		repeated   = "唯一类型字段有重复值，在文件%s的第%d行第%d列，值为：\"%s\""
		badBool    = "bool解析失败，在文件%s的第%d行第%d列，值为：%s"
		badFloat   = "float解析失败，在文件%s的第%d行第%d列，值为：%s"
		badSheet   = "无法解析sheet引用或引用错误，在文件%s的第%d行第%d列，值为：\"%s\""
		refInt     = "int解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s"
		refBool    = "bool解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s"
		refFloat   = "float解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s"
		badReferer = "无法解析referer引用，在文件%s的第%d行第%d列，值为：\"%s\""
		noKey      = "referer引用了不存在的主键，在文件%s的第%d行第%d列，值为：%s"
	)
	cases := []struct {
		file string
		load func(string) string
		want func(p string) string
	}{
		{"missing.xlsx", LoadItem, openError},
		{"not_a_workbook.xlsx", LoadItem, func(p string) string { return "zip: not a valid zip file " + p }},
		{"short.xlsx", LoadItem, func(p string) string { return p + " 没有配置内容" }},
		{"names_swapped.xlsx", LoadItem, func(p string) string { return fmt.Sprintf(header, p, 1, 4, "Level", "Star") }},
		{"type_changed.xlsx", LoadItem, func(p string) string { return fmt.Sprintf(header, p, 1, 5, "int", "float") }},
		{"attr_column_added.xlsx", LoadItem, func(p string) string { return fmt.Sprintf(header, p, 2, 2, "Hp", "Power") }},
		{"attr_renamed.xlsx", LoadItem, func(p string) string { return fmt.Sprintf(header, p, 2, 9, "Attr", "AttrList") }},
		{"no_attr_sheet.xlsx", LoadItem, func(p string) string { return fmt.Sprintf(header, p, 2, 9, "Attr", "") }},
		{"rejected/cols_fewer.xlsx", LoadItem, func(p string) string { return fmt.Sprintf(badSheet, p, 17, 9, "") }},
		{"rejected/bad_const.xlsx", LoadItem, func(p string) string { return fmt.Sprintf(badInt, p, 8, 3, "heavy") }},
		{"rejected/bad_int.xlsx", LoadItem, func(p string) string { return fmt.Sprintf(badInt, p, 6, 5, "abc") }},
		{"rejected/int_beyond_int32.xlsx", LoadItem, func(p string) string { return fmt.Sprintf(badInt, p, 6, 5, "3000000000") }},
		{"rejected/int_expression.xlsx", LoadItem, func(p string) string { return fmt.Sprintf(badInt, p, 6, 5, "16|32") }},
		{"rejected/bad_unique.xlsx", LoadItem, func(p string) string { return fmt.Sprintf(badUnique, p, 6, 1, "x2") }},
		{"rejected/unique_negative.xlsx", LoadItem, func(p string) string { return fmt.Sprintf(badUnique, p, 6, 1, "-2") }},
		{"rejected/unique_expression.xlsx", LoadItem, func(p string) string { return fmt.Sprintf(badUnique, p, 6, 1, "1+1") }},
		{"rejected/unique_repeated.xlsx", LoadItem, func(p string) string { return fmt.Sprintf(repeated, p, 6, 1, "01") }},
		{"rejected/bad_bool.xlsx", LoadItem, func(p string) string { return fmt.Sprintf(badBool, p, 5, 7, "yes") }},
		{"rejected/bad_float.xlsx", LoadItem, func(p string) string { return fmt.Sprintf(badFloat, p, 5, 6, "cheap") }},
		{"rejected/float_beyond_float32.xlsx", LoadItem, func(p string) string { return fmt.Sprintf(badFloat, p, 5, 6, "1e39") }},
		{"rejected/float_inf.xlsx", LoadItem, func(p string) string { return fmt.Sprintf(badFloat, p, 5, 6, "inf") }},
		{"rejected/sheet_row_4.xlsx", LoadItem, func(p string) string { return fmt.Sprintf(badSheet, p, 5, 9, "4") }},
		{"rejected/sheet_row_7.xlsx", LoadItem, func(p string) string { return fmt.Sprintf(badSheet, p, 5, 9, "7") }},
		{"rejected/sheet_row_empty.xlsx", LoadItem, func(p string) string { return fmt.Sprintf(badSheet, p, 5, 9, "") }},
		{"rejected/attr_bad_int.xlsx", LoadItem, func(p string) string { return fmt.Sprintf(refInt, p, 2, 5, 2, "many") }},
		{"rejected/attr_bad_bool.xlsx", LoadItem, func(p string) string { return fmt.Sprintf(refBool, p, 2, 5, 3, "maybe") }},
		{"rejected/attr_bad_float.xlsx", LoadItem, func(p string) string { return fmt.Sprintf(refFloat, p, 2, 5, 4, "half") }},
		{"rejected/shop_bad_ref.xlsx", LoadShop, func(p string) string { return fmt.Sprintf(badReferer, p, 5, 2, "one") }},
		{"rejected/shop_missing_key.xlsx", LoadShop, func(p string) string { return fmt.Sprintf(noKey, p, 6, 2, "99") }},
	}
	tested := map[string]bool{}
	for _, c := range cases {
		tested[c.file] = true
		t.Run(c.file, func(t *testing.T) {
			items, shops, notices := GetItem(), GetShop(), GetNotice()
			p := edited(t, c.file)
			if msg, want := c.load(p), c.want(p); msg != want {
				t.Errorf("message\n got %q\nwant %q", msg, want)
			}
			if !same(GetItem(), items) || !same(GetShop(), shops) || !same(GetNotice(), notices) {
				t.Error("a failed reload replaced a collection")
			}
			checkStartupRecords(t)
		})
	}
	rejected, _ := filepath.Glob(edited(t, "rejected/*.xlsx"))
	for _, p := range rejected {
		if !tested["rejected/"+filepath.Base(p)] {
			t.Errorf("no loader case for %s", p)
		}
	}
}

// Edits that the generator accepts load too, with the values it would give.
func TestAcceptedEdits(t *testing.T) {
	defer reloadInputs(t)
	for _, c := range []struct {
		file  string
		check func(items map[int32]*Item) bool
	}{
		// A cell beyond the header is not read.
		{"cols_more.xlsx", func(items map[int32]*Item) bool { return reflect.DeepEqual(items, startItems) }},
		// The referenced row's missing cells read as empty, with the defaults.
		{"attr_short_row.xlsx", func(items map[int32]*Item) bool {
			return reflect.DeepEqual(items[1].Attr, &Attr{Id: 3, Hp: 1})
		}},
		{"plus_five.xlsx", func(items map[int32]*Item) bool { return items[1].Star == 5 }},
	} {
		if msg := LoadItem(edited(t, c.file)); msg != "" {
			t.Errorf("%s: %s", c.file, msg)
		} else if !c.check(GetItem()) {
			t.Errorf("%s: not the records the generator gives", c.file)
		}
		reloadInputs(t)
	}
}

// A workbook on which the Go workbook reader panics gives a message, and the
// program goes on with the previous records.
func TestReaderPanicBecomesMessage(t *testing.T) {
	items := GetItem()
	p := edited(t, "reader_panic.xlsx")
	msg := LoadItem(p)
	prefix := "配置文件读取异常，在文件" + p + "，异常信息："
	if !strings.HasPrefix(msg, prefix) || len(msg) == len(prefix) {
		t.Errorf("message %q, want %q followed by the panic", msg, prefix)
	}
	if !same(GetItem(), items) {
		t.Error("a failed reload replaced the collection")
	}
	checkStartupRecords(t)
}

func TestLoadFileAndLoadAll(t *testing.T) {
	defer reloadInputs(t)
	if len(func_map) != 4 {
		t.Errorf("%d registered tables, want 4", len(func_map))
	}
	items := GetItem()
	if msg := LoadFile(input(t, "item.xlsx")); msg != "" || same(GetItem(), items) {
		t.Fatalf("LoadFile(item.xlsx) = %q", msg)
	}
	checkStartupRecords(t)

	// The registry key is the file name; the directory is the caller's.
	if msg := LoadFile(edited(t, "v2/item.xlsx")); msg != "" {
		t.Fatal(msg)
	}
	checkSecondVersion(t)
	reloadInputs(t)

	const unknown = "这是一个新的配置文件，无法热加载！"
	for _, name := range []string{"unknown.xlsx", edited(t, "rejected/bad_int.xlsx"), "item"} {
		if msg := LoadFile(name); msg != unknown {
			t.Errorf("LoadFile(%q) = %q", name, msg)
		}
	}
	checkStartupRecords(t)

	if os.Getenv("DEFGEN_WORKBOOKS_PLACED") != "" {
		return // TestDefaultLocation runs LoadAll with the workbooks in place
	}
	items, shops, notices := GetItem(), GetShop(), GetNotice()
	msgs := LoadAll()
	sort.Strings(msgs)
	var want []string
	for _, l := range loaders {
		want = append(want, openError(exeDir(t)+"/"+defaultSubdir+l.name))
	}
	sort.Strings(want)
	if !reflect.DeepEqual(msgs, want) {
		t.Errorf("LoadAll() = %q, want %q", msgs, want)
	}
	if !same(GetItem(), items) || !same(GetShop(), shops) || !same(GetNotice(), notices) {
		t.Error("a failed LoadAll replaced a collection")
	}
}
