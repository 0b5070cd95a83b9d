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

type HeroVersion struct {
	md5 string //配置表md5数据
}

type HeroClass struct {
	HeroVersion
}

var Heroinstance *HeroClass

func HeroInstance() *HeroClass {
	if Heroinstance == nil {
		Heroinstance = &HeroClass{}
	}
	return Heroinstance
}

type Hero struct {
	Id int32 //编号
	Name string //名字
	Item *Item //道具
	Gifts Gifts_Json //礼物
}

type Gift struct {
	Name string `json:"name"`
}
type Gifts_Json struct {
	source string
	item []*Gift
}

func init() {
Hero_hot()
}

func GetHeroByPk(id int32) (itm *Hero, ok bool) {
	mtxHero.RLock()
	itm, ok = cnfHero[id]
	mtxHero.RUnlock()
	return
}

func SetHeroVersion(md5 string) string {
	HeroInstance().md5 = md5
	return ``
	}
func GetHeroVersion(md5 string) string {
	return HeroInstance().md5
}
func GetHero() map[int32]*Hero{
	mtxHero.RLock()
	cnf := cnfHero
	mtxHero.RUnlock()
	return cnf
}

func (this *Hero) getName() string {
	return this.Name 
}

func (this *Hero) getItem() *Item {
	return this.Item 
}

func (this *Hero) getGifts() Gifts_Json {
	return this.Gifts 
}

func LoadHero(file string) (msg string) {
	sf := `hero.xlsx`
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
	turn := reloadTurnOf(`hero.xlsx`)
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
	if msg := checkHeader(f, sf, 1, []string{`Id`, `Name`, `Item`, `Gifts`}, []string{`unique`, `string`, `referer`, `json,Gifts_Json`}); msg != `` {
		return msg
	}
	var val string
	var ok bool
	_, _ = val, ok
	cnf := make(map[int32]*Hero)
	for rdx, row := range f.Sheets[0].Rows[4:] {
		if rowText(row, 0) == `` {
			continue
		}
		itm := &Hero{}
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
		key2, ok := decimalInt32(val)
		if !ok {
			return fmt.Sprintf(`无法解析referer引用，在文件%s的第%d行第%d列，值为："%s"`, sf, rdx+5, 2+1, val)
		}
		mtxItem.RLock()
		itm.Item, ok = cnfItem[key2]
		mtxItem.RUnlock()
		if !ok {
			return fmt.Sprintf(`referer引用了不存在的主键，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 2+1, val)
		}
		val = rowText(row, 3)
		itm.Gifts.source = val
		if lst := make([]*Gift, 0); json.Unmarshal([]byte(val), &lst) == nil {
			itm.Gifts.item = lst
		}
		cnf[itm.Id] = itm
	}
	if msg := turn.install(sf); msg != `` {
		return msg
	}
	mtxHero.Lock()
	cnfHero = cnf
	mtxHero.Unlock()
	return ``
}

var _ = strconv.ErrRange
var mtxHero = new(sync.RWMutex)
var Hero_rows = []*Hero{
	&Hero{
		1, "knight", cnfItem[1],Gifts_Json{source:`[{"name":"rose"}]`}, 
	},
	&Hero{
		2, "archer", cnfItem[7],Gifts_Json{source:``}, 
	},
}
var cnfHero = func() map[int32]*Hero {
	m := make(map[int32]*Hero, len(Hero_rows))
	for _, v := range Hero_rows {
		m[v.Id] = v
	}
	return m
}()

	func Hero_hot() {
		for _, val := range cnfHero	{
			v := reflect.ValueOf(*val)
			t := reflect.TypeOf(*val)
			for k := 0; k < v.NumField(); k++ {
				if strings.Contains(v.Field(k).Type().String(), "_Json") {
if t.Field(k).Name == "Gifts"	 {
 gifts_json := make([]*Gift, 0)
			if err := json.Unmarshal([]byte(val.Gifts.source), &gifts_json); err == nil {
						val.Gifts.item = gifts_json
			continue
					}
			}}
			}
		}
	}