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

type ShopVersion struct {
	md5 string //配置表md5数据
}

type ShopClass struct {
	ShopVersion
}

var Shopinstance *ShopClass

func ShopInstance() *ShopClass {
	if Shopinstance == nil {
		Shopinstance = &ShopClass{}
	}
	return Shopinstance
}

type Shop struct {
	Id int32 //编号
	Item *Item //物品
	Cost int32 //价格
	Tag string //标签
}

var fTagShop = make(map[string][]*Shop)

func preTagShop() {
	fTagShop = make(map[string][]*Shop)
	for _, val := range cnfShop	{
		arr, ok := fTagShop[val.Tag]
		if !ok {
			arr = make([]*Shop, 8)
			arr = arr[0:0]
			fTagShop[val.Tag] = arr
		}
		arr = append(arr, val)
		fTagShop[val.Tag] = arr
	}
}
func FilterShopByTag(id string) []*Shop {
	mtxShop.RLock()
	arr, _ := fTagShop[id]
	mtxShop.RUnlock()
	return arr
}

func init() {
	preTagShop()
Shop_hot()
}

func GetShopByPk(id int32) (itm *Shop, ok bool) {
	mtxShop.RLock()
	itm, ok = cnfShop[id]
	mtxShop.RUnlock()
	return
}

func SetShopVersion(md5 string) string {
	ShopInstance().md5 = md5
	return ``
	}
func GetShopVersion(md5 string) string {
	return ShopInstance().md5
}
func GetShop() map[int32]*Shop{
	mtxShop.RLock()
	cnf := cnfShop
	mtxShop.RUnlock()
	return cnf
}

func (this *Shop) getItem() *Item {
	return this.Item 
}

func (this *Shop) getCost() int32 {
	return this.Cost 
}

func (this *Shop) getTag() string {
	return this.Tag 
}

func LoadShop(file string) (msg string) {
	sf := `shop.xlsx`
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
	turn := reloadTurnOf(`shop.xlsx`)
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
	if msg := checkHeader(f, sf, 1, []string{`Id`, `Item`, `Cost`, `Tag`}, []string{`unique`, `referer`, `int`, `string`}); msg != `` {
		return msg
	}
	var val string
	var ok bool
	_, _ = val, ok
	cnf := make(map[int32]*Shop)
	for rdx, row := range f.Sheets[0].Rows[4:] {
		if rowText(row, 0) == `` {
			continue
		}
		itm := &Shop{}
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
		mtxItem.RLock()
		itm.Item, ok = cnfItem[key1]
		mtxItem.RUnlock()
		if !ok {
			return fmt.Sprintf(`referer引用了不存在的主键，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 1+1, val)
		}
		val = rowText(row, 2)
		if itm.Cost, ok = cellInt(val); !ok {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 2+1, val)
		}
		val = rowText(row, 3)
		itm.Tag = val
		cnf[itm.Id] = itm
	}
	if msg := turn.install(sf); msg != `` {
		return msg
	}
	mtxShop.Lock()
	cnfShop = cnf
	preTagShop()
	mtxShop.Unlock()
	return ``
}

var _ = strconv.ErrRange
var mtxShop = new(sync.RWMutex)
var Shop_rows = []*Shop{
	&Shop{
		1, cnfItem[1],100, "hot", 
	},
	&Shop{
		2, cnfItem[3],20, "new", 
	},
	&Shop{
		3, cnfItem[1],90, "hot", 
	},
}
var cnfShop = func() map[int32]*Shop {
	m := make(map[int32]*Shop, len(Shop_rows))
	for _, v := range Shop_rows {
		m[v.Id] = v
	}
	return m
}()

	func Shop_hot() {
		for _, val := range cnfShop	{
			v := reflect.ValueOf(*val)
			for k := 0; k < v.NumField(); k++ {
				if strings.Contains(v.Field(k).Type().String(), "_Json") {}
			}
		}
	}