package def

import (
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

type HeroInfoVersion struct {
	md5 string //配置表md5数据
}

type HeroInfoClass struct {
	HeroInfoVersion
}

var HeroInfoinstance *HeroInfoClass

func HeroInfoInstance() *HeroInfoClass {
	if HeroInfoinstance == nil {
		HeroInfoinstance = &HeroInfoClass{}
	}
	return HeroInfoinstance
}

type HeroInfo struct {
	Id int32 //
	IsBoss bool //
	Speed float32 //速度
	Item *Item //
	Kind int32 //类别
	Level int32 //
}

type Skill_Json struct {
	source string
}

type SkillVersion struct {
	md5 string //配置表md5数据
}

type SkillClass struct {
	SkillVersion
}

var Skillinstance *SkillClass

func SkillInstance() *SkillClass {
	if Skillinstance == nil {
		Skillinstance = &SkillClass{}
	}
	return Skillinstance
}

type Skill struct {
	Id int32 //编号
	Effect Eff //效果
}

type Eff struct{ source string }

type BlankVersion struct {
	md5 string //配置表md5数据
}

type BlankClass struct {
	BlankVersion
}

var Blankinstance *BlankClass

func BlankInstance() *BlankClass {
	if Blankinstance == nil {
		Blankinstance = &BlankClass{}
	}
	return Blankinstance
}

type Blank struct {
}

type Q_Json struct{}

func SetHeroInfoVersion(md5 string) string {
	HeroInfoInstance().md5 = md5
	return ``
	}
func GetHeroInfoVersion(md5 string) string {
	return HeroInfoInstance().md5
}
func GetHeroInfo() []*HeroInfo{
	mtxHeroInfo.RLock()
	cnf := cnfHeroInfo
	mtxHeroInfo.RUnlock()
	return cnf
}

func (this *HeroInfo) getIsBoss() bool {
	return this.IsBoss 
}

func (this *HeroInfo) getSpeed() float32 {
	return this.Speed 
}

func (this *HeroInfo) getItem() *Item {
	return this.Item 
}

func (this *HeroInfo) getKind() int32 {
	return this.Kind 
}

func (this *HeroInfo) getLevel() int32 {
	return this.Level 
}

func (this *Skill) getEffect() Eff {
	return this.Effect 
}

func LoadHeroInfo(file string) (msg string) {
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
	if msg := checkHeader(f, sf, 1, []string{`Id`, `IsBoss`, `Speed`, `Item`, `Kind`, `Level`, ``}, []string{`int`, `bool`, `float`, `referer`, `const`, `int,abc`, ``}); msg != `` {
		return msg
	}
	var val string
	var ok bool
	_, _ = val, ok
	cnf := []*HeroInfo{}
	for rdx, row := range f.Sheets[0].Rows[4:] {
		if rowText(row, 0) == `` {
			continue
		}
		itm := &HeroInfo{}
		val = rowText(row, 0)
		if itm.Id, ok = cellInt(val); !ok {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 0+1, val)
		}
		val = rowText(row, 1)
		val = valueText(val, `f`)
		if itm.IsBoss, err = strconv.ParseBool(val); err != nil {
			return fmt.Sprintf(`bool解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 1+1, val)
		}
		val = rowText(row, 2)
		val = valueText(val, `0.0`)
		if itm.Speed, ok = cellFloat(val); !ok {
			return fmt.Sprintf(`float解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 2+1, val)
		}
		val = rowText(row, 3)
		key3, ok := decimalInt32(val)
		if !ok {
			return fmt.Sprintf(`无法解析referer引用，在文件%s的第%d行第%d列，值为："%s"`, sf, rdx+5, 3+1, val)
		}
		mtxItem.RLock()
		itm.Item, ok = cnfItem[key3]
		mtxItem.RUnlock()
		if !ok {
			return fmt.Sprintf(`referer引用了不存在的主键，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 3+1, val)
		}
		val = rowText(row, 4)
		if itm.Kind, ok = cellInt(val); !ok {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 4+1, val)
		}
		val = rowText(row, 5)
		if itm.Level, ok = cellInt(val); !ok {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 5+1, val)
		}
		val = rowText(row, 6)
		cnf = append(cnf, itm)
	}
	if msg := turn.install(sf); msg != `` {
		return msg
	}
	mtxHeroInfo.Lock()
	cnfHeroInfo = cnf
	mtxHeroInfo.Unlock()
	return ``
}

var _ = strconv.ErrRange
var mtxHeroInfo = new(sync.RWMutex)
var cnfHeroInfo = []*HeroInfo{
}

	func HeroInfo_hot() {
		for _, val := range cnfHeroInfo	{
			v := reflect.ValueOf(*val)
			for k := 0; k < v.NumField(); k++ {
				if strings.Contains(v.Field(k).Type().String(), "_Json") {}
			}
		}
	}