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
	var clen = []int32{6, 0, 3}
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
    rlen := make([]int32, len(f.Sheets))
    for i, sheet := range f.Sheets {
        rlen[i] = int32(len(sheet.Rows))
    }
    var val string
    var ok bool
    var r64 int32
    var f64 float64
    _, _, _ = ok, r64, f64
    var shref = []int64{0, 0, 0, 2, 0, 0}
	_ = shref
	cnf := make(map[int32]*Hero)
	for rdx, row := range f.Sheets[0].Rows[4:] {
		if int32(len(row.Cells)) == 0 || strings.Replace(row.Cells[0].String(), " \t\r\n", ``, -1) == `` {
			continue
		}
		if int32(len(row.Cells)) != clen[0] {
			return fmt.Sprintf(`列数错误，在文件%s的第%d行，期望列数："%d"，实际列数："%d"`, sf, rdx+5, clen[0], len(row.Cells))
		}
		itm := &Hero{}
		val = strings.Replace(row.Cells[0].String(), " \t\r\n", ``, -1)
		itm.Id, err = getInt(val)
		if err != nil {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 0+1, val)
		}
		val = strings.Replace(row.Cells[1].String(), " \t\r\n", ``, -1)
		itm.Name = val
		val = strings.Replace(row.Cells[2].String(), " \t\r\n", ``, -1)
		{
			i64, err := strconv.ParseInt(val, 10, 32)
			if err != nil {
				return fmt.Sprintf(`无法解析referer引用，在文件%s的第%d行第%d列，值为："%s"`, sf, rdx+5, 2+1, val)
			}
			r64 = int32(i64)
		}
		mtxItem.RLock()
		itm.Item, ok = cnfItem[r64]
		mtxItem.RUnlock()
		if !ok {
			return fmt.Sprintf(`referer引用了不存在的主键，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 2+1, val)
		}
		val = strings.Replace(row.Cells[3].String(), " \t\r\n", ``, -1)
		if val == `-` {
			itm.Bonus = nil
		} else {
			itm2 := &Bonus{}
			i64, err := strconv.ParseInt(val, 10, 32)
			r64 = int32(i64)
			if err != nil || shref[3] >= int64(len(rlen)) || r64 < 5 || r64 > rlen[shref[3]] {
				return fmt.Sprintf(`无法解析sheet引用或引用错误，在文件%s的第%d行第%d列，值为："%s"`, sf, rdx+5, 3+1, val)
			}
			r64 -= 1
			if int32(len(f.Sheets[shref[3]].Rows[r64].Cells)) < clen[shref[3]] {
				return fmt.Sprintf(`应用表列数不匹配，在文件%s第%d张表第%d行`, sf, 3, r64+1)
			}
			val = strings.Replace(f.Sheets[shref[3]].Rows[r64].Cells[0].String(), " \t\r\n", ``, -1)
			itm2.Hp, err = getInt(val)
			if err != nil && val != `` {
				return fmt.Sprintf(`int解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, 3, r64+1, 0+1, val)
			}
			val = strings.Replace(f.Sheets[shref[3]].Rows[r64].Cells[1].String(), " \t\r\n", ``, -1)
			val = strings.Replace(f.Sheets[shref[3]].Rows[r64].Cells[2].String(), " \t\r\n", ``, -1)
			itm2.Tag = val
			itm.Bonus = itm2
		}
		val = strings.Replace(row.Cells[4].String(), " \t\r\n", ``, -1)
		itm.Skills.source = val
		if lst := make([]*Skill, 0); json.Unmarshal([]byte(val), &lst) == nil {
			itm.Skills.item = lst
		}
		val = strings.Replace(row.Cells[5].String(), " \t\r\n", ``, -1)
		itm.State, err = getInt(val)
		if err != nil && val != `` {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 5+1, val)
		}
		cnf[itm.Id] = itm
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
			fmt.Printf("%s",t.Name())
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