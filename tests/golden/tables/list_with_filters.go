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
	Kind int32 //类型
	Name string //名字
	Weight float32 //权重
}

var fKindItem = make(map[int32][]*Item)

func preKindItem() {
	fKindItem = make(map[int32][]*Item)
	for _, val := range cnfItem	{
		arr, ok := fKindItem[val.Kind]
		if !ok {
			arr = make([]*Item, 8)
			arr = arr[0:0]
			fKindItem[val.Kind] = arr
		}
		arr = append(arr, val)
		fKindItem[val.Kind] = arr
	}
}
func FilterItemByKind(id int32) []*Item {
	mtxItem.RLock()
	arr, _ := fKindItem[id]
	mtxItem.RUnlock()
	return arr
}

var fNameItem = make(map[string][]*Item)

func preNameItem() {
	fNameItem = make(map[string][]*Item)
	for _, val := range cnfItem	{
		arr, ok := fNameItem[val.Name]
		if !ok {
			arr = make([]*Item, 8)
			arr = arr[0:0]
			fNameItem[val.Name] = arr
		}
		arr = append(arr, val)
		fNameItem[val.Name] = arr
	}
}
func FilterItemByName(id string) []*Item {
	mtxItem.RLock()
	arr, _ := fNameItem[id]
	mtxItem.RUnlock()
	return arr
}

func init() {
	preKindItem()
	preNameItem()
Item_hot()
}

func SetItemVersion(md5 string) string {
	ItemInstance().md5 = md5
	return ``
	}
func GetItemVersion(md5 string) string {
	return ItemInstance().md5
}
func GetItem() []*Item{
	mtxItem.RLock()
	cnf := cnfItem
	mtxItem.RUnlock()
	return cnf
}

func (this *Item) getKind() int32 {
	return this.Kind 
}

func (this *Item) getName() string {
	return this.Name 
}

func (this *Item) getWeight() float32 {
	return this.Weight 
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
	if msg := checkHeader(f, sf, 1, []string{`Id`, `Kind`, `Name`, `Weight`}, []string{`int`, `int`, `string`, `float`}); msg != `` {
		return msg
	}
	var val string
	var ok bool
	_, _ = val, ok
	cnf := []*Item{}
	for rdx, row := range f.Sheets[0].Rows[4:] {
		if rowText(row, 0) == `` {
			continue
		}
		itm := &Item{}
		val = rowText(row, 0)
		if itm.Id, ok = cellInt(val); !ok {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 0+1, val)
		}
		val = rowText(row, 1)
		if itm.Kind, ok = cellInt(val); !ok {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 1+1, val)
		}
		val = rowText(row, 2)
		itm.Name = val
		val = rowText(row, 3)
		val = valueText(val, `0.0`)
		if itm.Weight, ok = cellFloat(val); !ok {
			return fmt.Sprintf(`float解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 3+1, val)
		}
		cnf = append(cnf, itm)
	}
	if msg := turn.install(sf); msg != `` {
		return msg
	}
	mtxItem.Lock()
	cnfItem = cnf
	preKindItem()
	preNameItem()
	mtxItem.Unlock()
	return ``
}

var _ = strconv.ErrRange
var mtxItem = new(sync.RWMutex)
var cnfItem = []*Item{
	&Item{
		1, 2, "sword", 0.5, 
	},
	&Item{
		2, 2, "shield \"big\"", 1.5, 
	},
	&Item{
		3, 5, "", 0, 
	},
}

	func Item_hot() {
		for _, val := range cnfItem	{
			v := reflect.ValueOf(*val)
			for k := 0; k < v.NumField(); k++ {
				if strings.Contains(v.Field(k).Type().String(), "_Json") {}
			}
		}
	}