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
	Name string //名称
	Kind int32 //类型
	Level int32 //等级
	Star int32 //星级
	Price float32 //价格
	Usable bool //可用
	Rewards Rewards_Json //奖励
	Attr *Attr //属性
}

type Reward struct {
	Id    int32 `json:"id"`
	Count int32 `json:"count"`
}

type Rewards_Json struct {
	source string
	item   []*Reward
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

var fStarItem = make(map[int32][]*Item)

func preStarItem() {
	fStarItem = make(map[int32][]*Item)
	for _, val := range cnfItem	{
		arr, ok := fStarItem[val.Star]
		if !ok {
			arr = make([]*Item, 8)
			arr = arr[0:0]
			fStarItem[val.Star] = arr
		}
		arr = append(arr, val)
		fStarItem[val.Star] = arr
	}
}
func FilterItemByStar(id int32) []*Item {
	mtxItem.RLock()
	arr, _ := fStarItem[id]
	mtxItem.RUnlock()
	return arr
}

type AttrVersion struct {
	md5 string //配置表md5数据
}

type AttrClass struct {
	AttrVersion
}

var Attrinstance *AttrClass

func AttrInstance() *AttrClass {
	if Attrinstance == nil {
		Attrinstance = &AttrClass{}
	}
	return Attrinstance
}

type Attr struct {
	Id int32 //编号
	Hp int32 //生命
	Crit bool //暴击
	Rate float32 //比率
	Desc string //描述
}

func init() {
	preKindItem()
	preStarItem()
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
	Kind_Armor = 2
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

func (this *Item) getStar() int32 {
	return this.Star 
}

func (this *Item) getPrice() float32 {
	return this.Price 
}

func (this *Item) getUsable() bool {
	return this.Usable 
}

func (this *Item) getRewards() Rewards_Json {
	return this.Rewards 
}

func (this *Item) getAttr() *Attr {
	return this.Attr 
}

func (this *Attr) getHp() int32 {
	return this.Hp 
}

func (this *Attr) getCrit() bool {
	return this.Crit 
}

func (this *Attr) getRate() float32 {
	return this.Rate 
}

func (this *Attr) getDesc() string {
	return this.Desc 
}

func LoadItem(file string) (msg string) {
	sf := `item.xlsx`
	fi, _ := exec.LookPath(os.Args[0])
	pa, _ := filepath.Abs(fi)
	rst := filepath.Dir(pa)
	sf = rst + "/" +"res"+"/" + filepath.Base(sf)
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
	if msg := checkHeader(f, sf, 1, []string{`Id`, `Name`, `Kind`, `Level`, `Star`, `Price`, `Usable`, `Rewards`, `Attr`, ``}, []string{`unique`, `string`, `const`, `int,filter`, `int`, `float`, `bool`, `json,Rewards_Json`, `sheet`, ``}); msg != `` {
		return msg
	}
	if msg := checkSheet(f, sf, 2, 9, `Attr`); msg != `` {
		return msg
	}
	if msg := checkHeader(f, sf, 2, []string{`Id`, `Hp`, `Crit`, `Rate`, `Desc`}, []string{`int`, `int`, `bool`, `float`, `string`}); msg != `` {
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
		if itm.Star, ok = cellInt(val); !ok {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 4+1, val)
		}
		val = rowText(row, 5)
		val = valueText(val, `0.0`)
		if itm.Price, ok = cellFloat(val); !ok {
			return fmt.Sprintf(`float解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 5+1, val)
		}
		val = rowText(row, 6)
		val = valueText(val, `f`)
		if itm.Usable, err = strconv.ParseBool(val); err != nil {
			return fmt.Sprintf(`bool解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 6+1, val)
		}
		val = rowText(row, 7)
		itm.Rewards.source = val
		if lst := make([]*Reward, 0); json.Unmarshal([]byte(val), &lst) == nil {
			itm.Rewards.item = lst
		}
		val = rowText(row, 8)
		if val == `-` {
			itm.Attr = nil
		} else {
			ref, ok := decimalInt32(val)
			rows := f.Sheets[2-1].Rows
			if !ok || ref < 5 || int(ref) > len(rows) {
				return fmt.Sprintf(`无法解析sheet引用或引用错误，在文件%s的第%d行第%d列，值为："%s"`, sf, rdx+5, 8+1, val)
			}
			nested := rows[ref-1]
			itm2 := &Attr{}
			val = rowText(nested, 0)
			if itm2.Id, ok = cellInt(val); !ok {
				return fmt.Sprintf(`int解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, 2, ref, 0+1, val)
			}
			val = rowText(nested, 1)
			if itm2.Hp, ok = cellInt(val); !ok {
				return fmt.Sprintf(`int解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, 2, ref, 1+1, val)
			}
			val = rowText(nested, 2)
			val = valueText(val, `f`)
			if itm2.Crit, err = strconv.ParseBool(val); err != nil {
				return fmt.Sprintf(`bool解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, 2, ref, 2+1, val)
			}
			val = rowText(nested, 3)
			val = valueText(val, `0.0`)
			if itm2.Rate, ok = cellFloat(val); !ok {
				return fmt.Sprintf(`float解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, 2, ref, 3+1, val)
			}
			val = rowText(nested, 4)
			itm2.Desc = val
			itm.Attr = itm2
		}
		val = rowText(row, 9)
		cnf[itm.Id] = itm
	}
	if msg := turn.install(sf); msg != `` {
		return msg
	}
	mtxItem.Lock()
	cnfItem = cnf
	preKindItem()
	preStarItem()
	mtxItem.Unlock()
	return ``
}

var _ = strconv.ErrRange
var mtxItem = new(sync.RWMutex)
var Item_rows = []*Item{
	&Item{
		1, "sword", 1, 10, 3, 1.5, true, Rewards_Json{source:`[{"id":7,"count":2}]`}, 
		&Attr{1, 100, true, 0.5, "strong"},
		
	},
	&Item{
		2, "shield", 2, 10, 5, 2.25, false, Rewards_Json{source:`[]`}, nil, 
	},
	&Item{
		3, "potion", 0, 0, 0, 0, false, Rewards_Json{source:``}, 
		&Attr{1, 100, true, 0.5, "strong"},
		
	},
	&Item{
		4, "bow", 1, 20, 3, 0.1, true, Rewards_Json{source:`[{"id":1,"count":1},{"id":2,"count":5}]`}, 
		&Attr{2, 0, false, 0, "weak"},
		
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