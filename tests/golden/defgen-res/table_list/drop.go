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

type DropVersion struct {
	md5 string //配置表md5数据
}

type DropClass struct {
	DropVersion
}

var Dropinstance *DropClass

func DropInstance() *DropClass {
	if Dropinstance == nil {
		Dropinstance = &DropClass{}
	}
	return Dropinstance
}

type Drop struct {
	Kind int32 //类型
	Name string //名字
	Chance float32 //概率
	Count int32 //数量
}

var fKindDrop = make(map[int32][]*Drop)

func preKindDrop() {
	fKindDrop = make(map[int32][]*Drop)
	for _, val := range cnfDrop	{
		arr, ok := fKindDrop[val.Kind]
		if !ok {
			arr = make([]*Drop, 8)
			arr = arr[0:0]
			fKindDrop[val.Kind] = arr
		}
		arr = append(arr, val)
		fKindDrop[val.Kind] = arr
	}
}
func FilterDropByKind(id int32) []*Drop {
	mtxDrop.RLock()
	arr, _ := fKindDrop[id]
	mtxDrop.RUnlock()
	return arr
}

var fNameDrop = make(map[string][]*Drop)

func preNameDrop() {
	fNameDrop = make(map[string][]*Drop)
	for _, val := range cnfDrop	{
		arr, ok := fNameDrop[val.Name]
		if !ok {
			arr = make([]*Drop, 8)
			arr = arr[0:0]
			fNameDrop[val.Name] = arr
		}
		arr = append(arr, val)
		fNameDrop[val.Name] = arr
	}
}
func FilterDropByName(id string) []*Drop {
	mtxDrop.RLock()
	arr, _ := fNameDrop[id]
	mtxDrop.RUnlock()
	return arr
}

func init() {
	preKindDrop()
	preNameDrop()
Drop_hot()
}

func SetDropVersion(md5 string) string {
	DropInstance().md5 = md5
	return ``
	}
func GetDropVersion(md5 string) string {
	return DropInstance().md5
}
func GetDrop() []*Drop{
	mtxDrop.RLock()
	cnf := cnfDrop
	mtxDrop.RUnlock()
	return cnf
}

func (this *Drop) getName() string {
	return this.Name 
}

func (this *Drop) getChance() float32 {
	return this.Chance 
}

func (this *Drop) getCount() int32 {
	return this.Count 
}

func LoadDrop(file string) (msg string) {
	sf := `drop.xlsx`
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
	turn := reloadTurnOf(`drop.xlsx`)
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
	if msg := checkHeader(f, sf, 1, []string{`Kind`, `Name`, `Chance`, `Count`, ``}, []string{`int`, `string`, `float`, `int,abc`, ``}); msg != `` {
		return msg
	}
	var val string
	var ok bool
	_, _ = val, ok
	cnf := []*Drop{}
	for rdx, row := range f.Sheets[0].Rows[4:] {
		if rowText(row, 0) == `` {
			continue
		}
		itm := &Drop{}
		val = rowText(row, 0)
		if itm.Kind, ok = cellInt(val); !ok {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 0+1, val)
		}
		val = rowText(row, 1)
		itm.Name = val
		val = rowText(row, 2)
		val = valueText(val, `0.0`)
		if itm.Chance, ok = cellFloat(val); !ok {
			return fmt.Sprintf(`float解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 2+1, val)
		}
		val = rowText(row, 3)
		if itm.Count, ok = cellInt(val); !ok {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 3+1, val)
		}
		val = rowText(row, 4)
		cnf = append(cnf, itm)
	}
	if msg := turn.install(sf); msg != `` {
		return msg
	}
	mtxDrop.Lock()
	cnfDrop = cnf
	preKindDrop()
	preNameDrop()
	mtxDrop.Unlock()
	return ``
}

var _ = strconv.ErrRange
var mtxDrop = new(sync.RWMutex)
var cnfDrop = []*Drop{
	&Drop{
		1, "a \"quoted\" \\ back\nslash\ttab", 0.25, 3, 
	},
	&Drop{
		2, "`tick`", 1000, 0, 
	},
	&Drop{
		1, "中文", 0, 0, 
	},
	&Drop{
		3, "", 1.5, 5, 
	},
}

	func Drop_hot() {
		for _, val := range cnfDrop	{
			v := reflect.ValueOf(*val)
			for k := 0; k < v.NumField(); k++ {
				if strings.Contains(v.Field(k).Type().String(), "_Json") {}
			}
		}
	}