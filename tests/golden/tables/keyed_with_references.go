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
	Id int32 //
	Name string //
	Item *Item //
	Bonus *Bonus //3
	Skills Skills_Json //type Skill struct { 	Id int `json:"id"` }
	State int32 //idle = 0 busy = 1
}

type Skill struct {
	Id int `json:"id"`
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
	Hp int32 //
	Tag string //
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

const (
	State_Idle = 0
	State_Busy = 1
)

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

func (this *Hero) getBonus() *Bonus {
	return this.Bonus 
}

func (this *Hero) getSkills() Skills_Json {
	return this.Skills 
}

func (this *Hero) getState() int32 {
	return this.State 
}

func (this *Bonus) getTag() string {
	return this.Tag 
}

func LoadHero(file string) (msg string) {
	sf := `hero.xlsx`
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
	if msg := checkHeader(f, sf, 1, []string{`Id`, `Name`, `Item`, `Bonus`, `Skills`, `State`}, []string{`unique`, `string`, `referer`, `sheet`, `json,Skills_Json`, `const`}); msg != `` {
		return msg
	}
	if msg := checkSheet(f, sf, 3, 4, `Bonus`); msg != `` {
		return msg
	}
	if msg := checkHeader(f, sf, 3, []string{`Hp`, ``, `Tag`}, []string{`int`, ``, `string`}); msg != `` {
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
		if val == `-` {
			itm.Bonus = nil
		} else {
			ref, ok := decimalInt32(val)
			rows := f.Sheets[3-1].Rows
			if !ok || ref < 5 || int(ref) > len(rows) {
				return fmt.Sprintf(`无法解析sheet引用或引用错误，在文件%s的第%d行第%d列，值为："%s"`, sf, rdx+5, 3+1, val)
			}
			nested := rows[ref-1]
			itm2 := &Bonus{}
			val = rowText(nested, 0)
			if itm2.Hp, ok = cellInt(val); !ok {
				return fmt.Sprintf(`int解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, 3, ref, 0+1, val)
			}
			val = rowText(nested, 1)
			val = rowText(nested, 2)
			itm2.Tag = val
			itm.Bonus = itm2
		}
		val = rowText(row, 4)
		itm.Skills.source = val
		if lst := make([]*Skill, 0); json.Unmarshal([]byte(val), &lst) == nil {
			itm.Skills.item = lst
		}
		val = rowText(row, 5)
		if itm.State, ok = cellInt(val); !ok {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 5+1, val)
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
		10, "knight", cnfItem[7],
		&Bonus{31, "a\\b"},
		Skills_Json{source:`[{"id":1}]`}, 1, 
	},
	&Hero{
		3, "", cnfItem[12],nil, Skills_Json{source:``}, 0, 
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
if t.Field(k).Name == "Skills"	 {
 skills_json := make([]*Skill, 0)
			if err := json.Unmarshal([]byte(val.Skills.source), &skills_json); err == nil {
						val.Skills.item = skills_json
			continue
					}
			}}
			}
		}
	}