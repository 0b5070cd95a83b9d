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

type RivalVersion struct {
	md5 string //配置表md5数据
}

type RivalClass struct {
	RivalVersion
}

var Rivalinstance *RivalClass

func RivalInstance() *RivalClass {
	if Rivalinstance == nil {
		Rivalinstance = &RivalClass{}
	}
	return Rivalinstance
}

type Rival struct {
	Id int32 //编号
	Ally *Ally //盟友
}

func GetRivalByPk(id int32) (itm *Rival, ok bool) {
	mtxRival.RLock()
	itm, ok = cnfRival[id]
	mtxRival.RUnlock()
	return
}

func SetRivalVersion(md5 string) string {
	RivalInstance().md5 = md5
	return ``
	}
func GetRivalVersion(md5 string) string {
	return RivalInstance().md5
}
func GetRival() map[int32]*Rival{
	mtxRival.RLock()
	cnf := cnfRival
	mtxRival.RUnlock()
	return cnf
}

func (this *Rival) getAlly() *Ally {
	return this.Ally 
}

func LoadRival(file string) (msg string) {
	sf := `rival.xlsx`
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
	turn := reloadTurnOf(`rival.xlsx`)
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
	if msg := checkHeader(f, sf, 1, []string{`Id`, `Ally`}, []string{`unique`, `referer`}); msg != `` {
		return msg
	}
	var val string
	var ok bool
	_, _ = val, ok
	cnf := make(map[int32]*Rival)
	for rdx, row := range f.Sheets[0].Rows[4:] {
		if rowText(row, 0) == `` {
			continue
		}
		itm := &Rival{}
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
		mtxAlly.RLock()
		itm.Ally, ok = cnfAlly[key1]
		mtxAlly.RUnlock()
		if !ok {
			return fmt.Sprintf(`referer引用了不存在的主键，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 1+1, val)
		}
		cnf[itm.Id] = itm
	}
	if msg := turn.install(sf); msg != `` {
		return msg
	}
	mtxRival.Lock()
	cnfRival = cnf
	mtxRival.Unlock()
	return ``
}

var _ = strconv.ErrRange
var mtxRival = new(sync.RWMutex)
var Rival_rows = []*Rival{
	&Rival{
		1, nil,
	},
}
var cnfRival = func() map[int32]*Rival {
	m := make(map[int32]*Rival, len(Rival_rows))
	for _, v := range Rival_rows {
		m[v.Id] = v
	}
	return m
}()
var Rival_Ally_keys = []int32{1}
func init() {
	for i, itm := range Rival_rows {
		itm.Ally = cnfAlly[Rival_Ally_keys[i]]
	}
}

	func Rival_hot() {
		for _, val := range cnfRival	{
			v := reflect.ValueOf(*val)
			for k := 0; k < v.NumField(); k++ {
				if strings.Contains(v.Field(k).Type().String(), "_Json") {}
			}
		}
	}