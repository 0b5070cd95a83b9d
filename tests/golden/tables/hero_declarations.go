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
	Kind int32 //weapon = 3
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
	var clen = []int32{7, 2, 2}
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
    var shref = []int64{0, 0, 0, 0, 0, 0, 0}
	_ = shref
var cnf []*HeroInfo
	for rdx, row := range f.Sheets[0].Rows[4:] {
		if int32(len(row.Cells)) == 0 || strings.Replace(row.Cells[0].String(), " \t\r\n", ``, -1) == `` {
			continue
		}
		if int32(len(row.Cells)) != clen[0] {
			return fmt.Sprintf(`列数错误，在文件%s的第%d行，期望列数："%d"，实际列数："%d"`, sf, rdx+5, clen[0], len(row.Cells))
		}
		itm := &HeroInfo{}
		val = strings.Replace(row.Cells[0].String(), " \t\r\n", ``, -1)
		itm.Id, err = getInt(val)
		if err != nil && val != `` {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 0+1, val)
		}
		val = strings.Replace(row.Cells[1].String(), " \t\r\n", ``, -1)
		itm.IsBoss, err = strconv.ParseBool(val)
		if err != nil && val != `` {
			return fmt.Sprintf(`bool解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 1+1, val)
		}
		val = strings.Replace(row.Cells[2].String(), " \t\r\n", ``, -1)
		f64, err = strconv.ParseFloat(val, 32)
		if err != nil && val != `` {
			return fmt.Sprintf(`float解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 2+1, val)
		}
		itm.Speed = float32(f64)
		val = strings.Replace(row.Cells[3].String(), " \t\r\n", ``, -1)
		{
			i64, err := strconv.ParseInt(val, 10, 32)
			if err != nil {
				return fmt.Sprintf(`无法解析referer引用，在文件%s的第%d行第%d列，值为："%s"`, sf, rdx+5, 3+1, val)
			}
			r64 = int32(i64)
		}
		mtxItem.RLock()
		itm.Item, ok = cnfItem[r64]
		mtxItem.RUnlock()
		if !ok {
			return fmt.Sprintf(`referer引用了不存在的主键，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 3+1, val)
		}
		val = strings.Replace(row.Cells[4].String(), " \t\r\n", ``, -1)
		itm.Kind, err = getInt(val)
		if err != nil && val != `` {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 4+1, val)
		}
		val = strings.Replace(row.Cells[5].String(), " \t\r\n", ``, -1)
		itm.Level, err = getInt(val)
		if err != nil && val != `` {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 5+1, val)
		}
		val = strings.Replace(row.Cells[6].String(), " \t\r\n", ``, -1)
		cnf = append(cnf, itm)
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
			t := reflect.TypeOf(*val)
			fmt.Printf("%s",t.Name())
			for k := 0; k < v.NumField(); k++ {
				if strings.Contains(v.Field(k).Type().String(), "_Json") {}
			}
		}
	}