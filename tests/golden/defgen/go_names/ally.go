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

type AllyVersion struct {
	md5 string //配置表md5数据
}

type AllyClass struct {
	AllyVersion
}

var Allyinstance *AllyClass

func AllyInstance() *AllyClass {
	if Allyinstance == nil {
		Allyinstance = &AllyClass{}
	}
	return Allyinstance
}

type Ally struct {
	Id int32 //编号
	Rival *Rival //对手
}

func GetAllyByPk(id int32) (itm *Ally, ok bool) {
	mtxAlly.RLock()
	itm, ok = cnfAlly[id]
	mtxAlly.RUnlock()
	return
}

func SetAllyVersion(md5 string) string {
	AllyInstance().md5 = md5
	return ``
	}
func GetAllyVersion(md5 string) string {
	return AllyInstance().md5
}
func GetAlly() map[int32]*Ally{
	mtxAlly.RLock()
	cnf := cnfAlly
	mtxAlly.RUnlock()
	return cnf
}

func (this *Ally) getRival() *Rival {
	return this.Rival 
}

func LoadAlly(file string) (msg string) {
	sf := `ally.xlsx`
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
	turn := reloadTurnOf(`ally.xlsx`)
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
	if msg := checkHeader(f, sf, 1, []string{`Id`, `Rival`}, []string{`unique`, `referer`}); msg != `` {
		return msg
	}
	var val string
	var ok bool
	_, _ = val, ok
	cnf := make(map[int32]*Ally)
	for rdx, row := range f.Sheets[0].Rows[4:] {
		if rowText(row, 0) == `` {
			continue
		}
		itm := &Ally{}
		val = rowText(row, 0)
		if itm.Id, ok = cellKey(val); !ok {
			return fmt.Sprintf(`unique类型的值必须为大于 等于 0的整数，在文件%s的第%d行第%d列，值为："%s"`, sf, rdx+5, 0+1, val)
		}
		if _, ok = cnf[itm.Id]; ok {
			return fmt.Sprintf(`唯一类型字段有重复值，在文件%s的第%d行第%d列，值为："%s"`, sf, rdx+5, 0+1, val)
		}
		val = rowText(row, 1)
		key1, ok := decimalInt32(val)
		if !ok {
			return fmt.Sprintf(`无法解析referer引用，在文件%s的第%d行第%d列，值为："%s"`, sf, rdx+5, 1+1, val)
		}
		mtxRival.RLock()
		itm.Rival, ok = cnfRival[key1]
		mtxRival.RUnlock()
		if !ok {
			return fmt.Sprintf(`referer引用了不存在的主键，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 1+1, val)
		}
		cnf[itm.Id] = itm
	}
	if msg := turn.install(sf); msg != `` {
		return msg
	}
	mtxAlly.Lock()
	cnfAlly = cnf
	mtxAlly.Unlock()
	return ``
}

var _ = strconv.ErrRange
var mtxAlly = new(sync.RWMutex)
var Ally_rows = []*Ally{
	&Ally{
		1, nil,
	},
}
var cnfAlly = func() map[int32]*Ally {
	m := make(map[int32]*Ally, len(Ally_rows))
	for _, v := range Ally_rows {
		m[v.Id] = v
	}
	return m
}()
var Ally_Rival_keys = []int32{1}
func init() {
	for i, itm := range Ally_rows {
		itm.Rival = cnfRival[Ally_Rival_keys[i]]
	}
}

	func Ally_hot() {
		for _, val := range cnfAlly	{
			v := reflect.ValueOf(*val)
			for k := 0; k < v.NumField(); k++ {
				if strings.Contains(v.Field(k).Type().String(), "_Json") {}
			}
		}
	}