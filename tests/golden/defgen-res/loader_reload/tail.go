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

type TailVersion struct {
	md5 string //配置表md5数据
}

type TailClass struct {
	TailVersion
}

var Tailinstance *TailClass

func TailInstance() *TailClass {
	if Tailinstance == nil {
		Tailinstance = &TailClass{}
	}
	return Tailinstance
}

type Tail struct {
	Id int32 //编号
	Name string //名称
	Note string //备注
}

func GetTailByPk(id int32) (itm *Tail, ok bool) {
	mtxTail.RLock()
	itm, ok = cnfTail[id]
	mtxTail.RUnlock()
	return
}

func SetTailVersion(md5 string) string {
	TailInstance().md5 = md5
	return ``
	}
func GetTailVersion(md5 string) string {
	return TailInstance().md5
}
func GetTail() map[int32]*Tail{
	mtxTail.RLock()
	cnf := cnfTail
	mtxTail.RUnlock()
	return cnf
}

func (this *Tail) getName() string {
	return this.Name 
}

func (this *Tail) getNote() string {
	return this.Note 
}

func LoadTail(file string) (msg string) {
	sf := `tail.xlsx`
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
	turn := reloadTurnOf(`tail.xlsx`)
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
	if msg := checkHeader(f, sf, 1, []string{`Id`, `Name`, `Note`}, []string{`unique`, `string`, `string`}); msg != `` {
		return msg
	}
	var val string
	var ok bool
	_, _ = val, ok
	cnf := make(map[int32]*Tail)
	for rdx, row := range f.Sheets[0].Rows[4:] {
		if rowText(row, 0) == `` {
			continue
		}
		itm := &Tail{}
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
		itm.Note = val
		cnf[itm.Id] = itm
	}
	if msg := turn.install(sf); msg != `` {
		return msg
	}
	mtxTail.Lock()
	cnfTail = cnf
	mtxTail.Unlock()
	return ``
}

var _ = strconv.ErrRange
var mtxTail = new(sync.RWMutex)
var Tail_rows = []*Tail{
	&Tail{
		1, "first", "", 
	},
	&Tail{
		2, "second", "noted", 
	},
}
var cnfTail = func() map[int32]*Tail {
	m := make(map[int32]*Tail, len(Tail_rows))
	for _, v := range Tail_rows {
		m[v.Id] = v
	}
	return m
}()

	func Tail_hot() {
		for _, val := range cnfTail	{
			v := reflect.ValueOf(*val)
			for k := 0; k < v.NumField(); k++ {
				if strings.Contains(v.Field(k).Type().String(), "_Json") {}
			}
		}
	}