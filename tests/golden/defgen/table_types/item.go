package def

import (
	"encoding/json"
	"fmt"
	"os"
	"strconv"
	"strings"
	"sync"

	"github.com/tealeg/xlsx"
	"reflect"
	"os/exec"
	"path/filepath"
)

type ItemVersion struct {
	md5 string //配置表md5数据
}

type ItemClass struct {
	ItemVersion
}

var Iteminstance *ItemClass

func ItemInstance() *ItemClass {
	if Iteminstance == nil {
		Iteminstance = &ItemClass{}
	}
	return Iteminstance
}

type Item struct {
	Id int32 //编号
	Name string //名字
	Kind int32 //类型
	Level int32 //等级
	Weight float32 //重量
	Tradable bool //可交易
	Rewards Rewards_Json //奖励
	Bonus *Bonus //加成
	Expr int32 //表达式
}

type Reward struct {
	Id int `json:"id"`
}
type Rewards_Json struct {
	source string
	item []*Reward
}

var fNameItem = make(map[string][]*Item)

func preNameItem() {
	fNameItem = make(map[string][]*Item)
	for _, val := range cnfItem	{
		arr, ok := fNameItem[val.Name]
		if !ok {
			arr = make([]*Item, 8)
			arr = arr[0:0]
			fNameItem[val.Name] = arr
		}
		arr = append(arr, val)
		fNameItem[val.Name] = arr
	}
}
func FilterItemByName(id string) []*Item {
	mtxItem.RLock()
	arr, _ := fNameItem[id]
	mtxItem.RUnlock()
	return arr
}

var fKindItem = make(map[int32][]*Item)

func preKindItem() {
	fKindItem = make(map[int32][]*Item)
	for _, val := range cnfItem	{
		arr, ok := fKindItem[val.Kind]
		if !ok {
			arr = make([]*Item, 8)
			arr = arr[0:0]
			fKindItem[val.Kind] = arr
		}
		arr = append(arr, val)
		fKindItem[val.Kind] = arr
	}
}
func FilterItemByKind(id int32) []*Item {
	mtxItem.RLock()
	arr, _ := fKindItem[id]
	mtxItem.RUnlock()
	return arr
}

var fLevelItem = make(map[int32][]*Item)

func preLevelItem() {
	fLevelItem = make(map[int32][]*Item)
	for _, val := range cnfItem	{
		arr, ok := fLevelItem[val.Level]
		if !ok {
			arr = make([]*Item, 8)
			arr = arr[0:0]
			fLevelItem[val.Level] = arr
		}
		arr = append(arr, val)
		fLevelItem[val.Level] = arr
	}
}
func FilterItemByLevel(id int32) []*Item {
	mtxItem.RLock()
	arr, _ := fLevelItem[id]
	mtxItem.RUnlock()
	return arr
}

var fWeightItem = make(map[float32][]*Item)

func preWeightItem() {
	fWeightItem = make(map[float32][]*Item)
	for _, val := range cnfItem	{
		arr, ok := fWeightItem[val.Weight]
		if !ok {
			arr = make([]*Item, 8)
			arr = arr[0:0]
			fWeightItem[val.Weight] = arr
		}
		arr = append(arr, val)
		fWeightItem[val.Weight] = arr
	}
}
func FilterItemByWeight(id float32) []*Item {
	mtxItem.RLock()
	arr, _ := fWeightItem[id]
	mtxItem.RUnlock()
	return arr
}

type BonusVersion struct {
	md5 string //配置表md5数据
}

type BonusClass struct {
	BonusVersion
}

var Bonusinstance *BonusClass

func BonusInstance() *BonusClass {
	if Bonusinstance == nil {
		Bonusinstance = &BonusClass{}
	}
	return Bonusinstance
}

type Bonus struct {
	Id int32 //编号
	Hp int32 //生命
	Tag string //标签
	Rate float32 //比率
	Ok bool //开启
}

func init() {
	preNameItem()
	preKindItem()
	preLevelItem()
	preWeightItem()
Item_hot()
}

func GetItemByPk(id int32) (itm *Item, ok bool) {
	mtxItem.RLock()
	itm, ok = cnfItem[id]
	mtxItem.RUnlock()
	return
}

const (
	Kind_Weapon = 1
	Kind_Armor = 2 // body
)

func SetItemVersion(md5 string) string {
	ItemInstance().md5 = md5
	return ``
	}
func GetItemVersion(md5 string) string {
	return ItemInstance().md5
}
func GetItem() map[int32]*Item{
	mtxItem.RLock()
	cnf := cnfItem
	mtxItem.RUnlock()
	return cnf
}

func (this *Item) getName() string {
	return this.Name 
}

func (this *Item) getKind() int32 {
	return this.Kind 
}

func (this *Item) getLevel() int32 {
	return this.Level 
}

func (this *Item) getWeight() float32 {
	return this.Weight 
}

func (this *Item) getTradable() bool {
	return this.Tradable 
}

func (this *Item) getRewards() Rewards_Json {
	return this.Rewards 
}

func (this *Item) getBonus() *Bonus {
	return this.Bonus 
}

func (this *Item) getExpr() int32 {
	return this.Expr 
}

func (this *Bonus) getHp() int32 {
	return this.Hp 
}

func (this *Bonus) getTag() string {
	return this.Tag 
}

func (this *Bonus) getRate() float32 {
	return this.Rate 
}

func (this *Bonus) getOk() bool {
	return this.Ok 
}

func LoadItem(file string) (msg string) {
	sf := `item.xlsx`
	fi, _ := exec.LookPath(os.Args[0])
	pa, _ := filepath.Abs(fi)
	rst := filepath.Dir(pa)
	sf = rst + "/" + filepath.Base(sf)
    if file != "" {
        sf = file
    } else if _, err := os.Lstat(sf); os.IsNotExist(err) {
        alt := "xlsx/" + filepath.Base(sf)
        if _, err := os.Lstat(alt); err == nil {
            sf = alt
        }
    }
	turn := reloadTurnOf(`item.xlsx`)
	turn.Lock()
	defer turn.Unlock()
    defer func() {
        if r := recover(); r != nil {
            msg = fmt.Sprintf(`配置文件读取异常，在文件%s，异常信息：%v`, sf, r)
        }
    }()
    var f *xlsx.File
    f, err := openForReload(sf)
    if err != nil {
        return err.Error()
    }
    if len(f.Sheets) == 0 || len(f.Sheets[0].Rows) < 5 {
        return sf + " 没有配置内容"
    }
	if msg := checkHeader(f, sf, 1, []string{`Id`, `Name`, `Kind`, `Level`, `Weight`, `Tradable`, `Rewards`, `Bonus`, ``, `Expr`}, []string{`unique`, `string`, `const`, `int`, `float`, `bool`, `json,Rewards_Json`, `sheet`, ``, `int`}); msg != `` {
		return msg
	}
	if msg := checkSheet(f, sf, 3, 8, `Bonus`); msg != `` {
		return msg
	}
	if msg := checkHeader(f, sf, 3, []string{`Id`, `Hp`, `Tag`, `Rate`, `Ok`}, []string{`int`, `int`, `string`, `float`, `bool`}); msg != `` {
		return msg
	}
	var val string
	var ok bool
	_, _ = val, ok
	cnf := make(map[int32]*Item)
	for rdx, row := range f.Sheets[0].Rows[4:] {
		if rowText(row, 0) == `` {
			continue
		}
		itm := &Item{}
		val = rowText(row, 0)
		if itm.Id, ok = cellKey(val); !ok {
			return fmt.Sprintf(`unique类型的值必须为大于 等于 0的整数，在文件%s的第%d行第%d列，值为："%s"`, sf, rdx+5, 0+1, val)
		}
		if _, ok = cnf[itm.Id]; ok {
			return fmt.Sprintf(`唯一类型字段有重复值，在文件%s的第%d行第%d列，值为："%s"`, sf, rdx+5, 0+1, val)
		}
		val = rowText(row, 1)
		itm.Name = val
		val = rowText(row, 2)
		if itm.Kind, ok = cellInt(val); !ok {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 2+1, val)
		}
		val = rowText(row, 3)
		if itm.Level, ok = cellInt(val); !ok {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 3+1, val)
		}
		val = rowText(row, 4)
		val = valueText(val, `0.0`)
		if itm.Weight, ok = cellFloat(val); !ok {
			return fmt.Sprintf(`float解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 4+1, val)
		}
		val = rowText(row, 5)
		val = valueText(val, `f`)
		if itm.Tradable, err = strconv.ParseBool(val); err != nil {
			return fmt.Sprintf(`bool解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 5+1, val)
		}
		val = rowText(row, 6)
		itm.Rewards.source = val
		if lst := make([]*Reward, 0); json.Unmarshal([]byte(val), &lst) == nil {
			itm.Rewards.item = lst
		}
		val = rowText(row, 7)
		if val == `-` {
			itm.Bonus = nil
		} else {
			ref, ok := decimalInt32(val)
			rows := f.Sheets[3-1].Rows
			if !ok || ref < 5 || int(ref) > len(rows) {
				return fmt.Sprintf(`无法解析sheet引用或引用错误，在文件%s的第%d行第%d列，值为："%s"`, sf, rdx+5, 7+1, val)
			}
			nested := rows[ref-1]
			itm2 := &Bonus{}
			val = rowText(nested, 0)
			if itm2.Id, ok = cellInt(val); !ok {
				return fmt.Sprintf(`int解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, 3, ref, 0+1, val)
			}
			val = rowText(nested, 1)
			if itm2.Hp, ok = cellInt(val); !ok {
				return fmt.Sprintf(`int解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, 3, ref, 1+1, val)
			}
			val = rowText(nested, 2)
			itm2.Tag = val
			val = rowText(nested, 3)
			val = valueText(val, `0.0`)
			if itm2.Rate, ok = cellFloat(val); !ok {
				return fmt.Sprintf(`float解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, 3, ref, 3+1, val)
			}
			val = rowText(nested, 4)
			val = valueText(val, `f`)
			if itm2.Ok, err = strconv.ParseBool(val); err != nil {
				return fmt.Sprintf(`bool解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, 3, ref, 4+1, val)
			}
			itm.Bonus = itm2
		}
		val = rowText(row, 8)
		val = rowText(row, 9)
		if itm.Expr, ok = cellInt(val); !ok {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 9+1, val)
		}
		cnf[itm.Id] = itm
	}
	if msg := turn.install(sf); msg != `` {
		return msg
	}
	mtxItem.Lock()
	cnfItem = cnf
	preNameItem()
	preKindItem()
	preLevelItem()
	preWeightItem()
	mtxItem.Unlock()
	return ``
}

var _ = strconv.ErrRange
var mtxItem = new(sync.RWMutex)
var Item_rows = []*Item{
	&Item{
		1, "sword", 1, 10, 2.5, true, Rewards_Json{source:`[{"id":1},{"id":2}]`}, 
		&Bonus{1, 100, "fire", 0.5, true},
		31, 
	},
	&Item{
		2, "shield \"big\"", 2, 10, 4, false, Rewards_Json{source:`[]`}, nil, 9, 
	},
	&Item{
		7, "sword", 1, 20, 2.5, false, Rewards_Json{source:`[{"id":3}]`}, 
		&Bonus{2, 31, "ice \"cold\"", 0, false},
		0, 
	},
}
var cnfItem = func() map[int32]*Item {
	m := make(map[int32]*Item, len(Item_rows))
	for _, v := range Item_rows {
		m[v.Id] = v
	}
	return m
}()

	func Item_hot() {
		for _, val := range cnfItem	{
			v := reflect.ValueOf(*val)
			t := reflect.TypeOf(*val)
			for k := 0; k < v.NumField(); k++ {
				if strings.Contains(v.Field(k).Type().String(), "_Json") {
if t.Field(k).Name == "Rewards"	 {
 rewards_json := make([]*Reward, 0)
			if err := json.Unmarshal([]byte(val.Rewards.source), &rewards_json); err == nil {
						val.Rewards.item = rewards_json
			continue
					}
			}}
			}
		}
	}