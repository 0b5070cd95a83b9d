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

type 装备ItemVersion struct {
	md5 string //配置表md5数据
}

type 装备ItemClass struct {
	装备ItemVersion
}

var 装备Iteminstance *装备ItemClass

func 装备ItemInstance() *装备ItemClass {
	if 装备Iteminstance == nil {
		装备Iteminstance = &装备ItemClass{}
	}
	return 装备Iteminstance
}

type 装备Item struct {
	Id int32 //编号
	éX int32 //重量
	数量N int32 //数量
}

func Get装备ItemByPk(id int32) (itm *装备Item, ok bool) {
	mtx装备Item.RLock()
	itm, ok = cnf装备Item[id]
	mtx装备Item.RUnlock()
	return
}

func Set装备ItemVersion(md5 string) string {
	装备ItemInstance().md5 = md5
	return ``
	}
func Get装备ItemVersion(md5 string) string {
	return 装备ItemInstance().md5
}
func Get装备Item() map[int32]*装备Item{
	mtx装备Item.RLock()
	cnf := cnf装备Item
	mtx装备Item.RUnlock()
	return cnf
}

func (this *装备Item) getéX() int32 {
	return this.éX 
}

func (this *装备Item) get数量N() int32 {
	return this.数量N 
}

func Load装备Item(file string) (msg string) {
	sf := `gear.xlsx`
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
	turn := reloadTurnOf(`gear.xlsx`)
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
	if msg := checkHeader(f, sf, 1, []string{`Id`, `éX`, `数量N`}, []string{`unique`, `int`, `int`}); msg != `` {
		return msg
	}
	var val string
	var ok bool
	_, _ = val, ok
	cnf := make(map[int32]*装备Item)
	for rdx, row := range f.Sheets[0].Rows[4:] {
		if rowText(row, 0) == `` {
			continue
		}
		itm := &装备Item{}
		val = rowText(row, 0)
		if itm.Id, ok = cellKey(val); !ok {
			return fmt.Sprintf(`unique类型的值必须为大于 等于 0的整数，在文件%s的第%d行第%d列，值为："%s"`, sf, rdx+5, 0+1, val)
		}
		if _, ok = cnf[itm.Id]; ok {
			return fmt.Sprintf(`唯一类型字段有重复值，在文件%s的第%d行第%d列，值为："%s"`, sf, rdx+5, 0+1, val)
		}
		val = rowText(row, 1)
		if itm.éX, ok = cellInt(val); !ok {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 1+1, val)
		}
		val = rowText(row, 2)
		if itm.数量N, ok = cellInt(val); !ok {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 2+1, val)
		}
		cnf[itm.Id] = itm
	}
	if msg := turn.install(sf); msg != `` {
		return msg
	}
	mtx装备Item.Lock()
	cnf装备Item = cnf
	mtx装备Item.Unlock()
	return ``
}

var _ = strconv.ErrRange
var mtx装备Item = new(sync.RWMutex)
var 装备Item_rows = []*装备Item{
	&装备Item{
		1, 5, 7, 
	},
}
var cnf装备Item = func() map[int32]*装备Item {
	m := make(map[int32]*装备Item, len(装备Item_rows))
	for _, v := range 装备Item_rows {
		m[v.Id] = v
	}
	return m
}()

	func 装备Item_hot() {
		for _, val := range cnf装备Item	{
			v := reflect.ValueOf(*val)
			for k := 0; k < v.NumField(); k++ {
				if strings.Contains(v.Field(k).Type().String(), "_Json") {}
			}
		}
	}