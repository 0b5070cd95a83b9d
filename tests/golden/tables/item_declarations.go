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
	Kind int32 //weapon = 1  armor_set = 2 // body
	Reward *Reward //奖励
	Rewards Rewards_Json //奖励列表
	MemoText string //备注
	Owner *Owner //
}

type Rewards_Json struct {
	source string
	item   []*Reward
}

type Extra_Json struct {
	source string
	item   []*Extra
}
type Extra struct{}

type RewardVersion struct {
	md5 string //配置表md5数据
}

type RewardClass struct {
	RewardVersion
}

var Rewardinstance *RewardClass

func RewardInstance() *RewardClass {
	if Rewardinstance == nil {
		Rewardinstance = &RewardClass{}
	}
	return Rewardinstance
}

type Reward struct {
	Id int32 //编号
	Kind int32 //类别
	Count int32 //数量
	Weight float32 //
	Buff  Buff_Json //增益
	State int32 //filter idle = 0 busy = 1<<2 // 忙碌
}

type Buff_Json struct {
	source string
}

func init() {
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
	Kind_ArmorSet = 2 // body
)

const (
	State_Idle = 0
	State_Busy = 1<<2 // 忙碌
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

func (this *Item) getReward() *Reward {
	return this.Reward 
}

func (this *Item) getRewards() Rewards_Json {
	return this.Rewards 
}

func (this *Item) getMemoText() string {
	return this.MemoText 
}

func (this *Item) getOwner() *Owner {
	return this.Owner 
}

func (this *Reward) getKind() int32 {
	return this.Kind 
}

func (this *Reward) getCount() int32 {
	return this.Count 
}

func (this *Reward) getWeight() float32 {
	return this.Weight 
}

func (this *Reward) getBuff()  Buff_Json {
	return this.Buff 
}

func (this *Reward) getState() int32 {
	return this.State 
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
	if msg := checkHeader(f, sf, 1, []string{`Id`, `Name`, `Kind`, `Reward`, `Rewards`, ``, `MemoText`, `Owner`}, []string{`unique`, `string`, `const`, `sheet`, `json,Rewards_Json`, ``, `string`, `referer`}); msg != `` {
		return msg
	}
	if msg := checkSheet(f, sf, 3, 4, `Reward`); msg != `` {
		return msg
	}
	if msg := checkHeader(f, sf, 3, []string{`Id`, `Kind`, `Count`, `Weight`, `Buff`, `State`}, []string{`int`, `const`, `int`, `float,x`, `json, Buff_Json`, `const`}); msg != `` {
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
		if val == `-` {
			itm.Reward = nil
		} else {
			ref, ok := decimalInt32(val)
			rows := f.Sheets[3-1].Rows
			if !ok || ref < 5 || int(ref) > len(rows) {
				return fmt.Sprintf(`无法解析sheet引用或引用错误，在文件%s的第%d行第%d列，值为："%s"`, sf, rdx+5, 3+1, val)
			}
			nested := rows[ref-1]
			itm2 := &Reward{}
			val = rowText(nested, 0)
			if itm2.Id, ok = cellInt(val); !ok {
				return fmt.Sprintf(`int解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, 3, ref, 0+1, val)
			}
			val = rowText(nested, 1)
			_ = itm2
			return fmt.Sprintf(`被引用的sheet表中只能使用bool、int、const、json、float、string类型，在文件%s的第%d张表第%d行第%d列，值为："%s"`, sf, 3, ref, 1+1, val)
		}
		val = rowText(row, 4)
		itm.Rewards.source = val
		if lst := make([]*Reward, 0); json.Unmarshal([]byte(val), &lst) == nil {
			itm.Rewards.item = lst
		}
		val = rowText(row, 5)
		val = rowText(row, 6)
		itm.MemoText = val
		val = rowText(row, 7)
		key7, ok := decimalInt32(val)
		if !ok {
			return fmt.Sprintf(`无法解析referer引用，在文件%s的第%d行第%d列，值为："%s"`, sf, rdx+5, 7+1, val)
		}
		mtxOwner.RLock()
		itm.Owner, ok = cnfOwner[key7]
		mtxOwner.RUnlock()
		if !ok {
			return fmt.Sprintf(`referer引用了不存在的主键，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 7+1, val)
		}
		cnf[itm.Id] = itm
	}
	if msg := turn.install(sf); msg != `` {
		return msg
	}
	mtxItem.Lock()
	cnfItem = cnf
	mtxItem.Unlock()
	return ``
}

var _ = strconv.ErrRange
var mtxItem = new(sync.RWMutex)
var Item_rows = []*Item{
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