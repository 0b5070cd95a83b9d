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
	var clen = []int32{2}
	sf := `rival.xlsx`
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
    var shref = []int64{0, 0}
	_ = shref
	cnf := make(map[int32]*Rival)
	for rdx, row := range f.Sheets[0].Rows[4:] {
		if int32(len(row.Cells)) == 0 || strings.Replace(row.Cells[0].String(), " \t\r\n", ``, -1) == `` {
			continue
		}
		if int32(len(row.Cells)) != clen[0] {
			return fmt.Sprintf(`列数错误，在文件%s的第%d行，期望列数："%d"，实际列数："%d"`, sf, rdx+5, clen[0], len(row.Cells))
		}
		itm := &Rival{}
		val = strings.Replace(row.Cells[0].String(), " \t\r\n", ``, -1)
		itm.Id, err = getInt(val)
		if err != nil {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 0+1, val)
		}
		val = strings.Replace(row.Cells[1].String(), " \t\r\n", ``, -1)
		{
			i64, err := strconv.ParseInt(val, 10, 32)
			if err != nil {
				return fmt.Sprintf(`无法解析referer引用，在文件%s的第%d行第%d列，值为："%s"`, sf, rdx+5, 1+1, val)
			}
			r64 = int32(i64)
		}
		mtxAlly.RLock()
		itm.Ally, ok = cnfAlly[r64]
		mtxAlly.RUnlock()
		if !ok {
			return fmt.Sprintf(`referer引用了不存在的主键，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 1+1, val)
		}
		cnf[itm.Id] = itm
	}
	mtxRival.Lock()
	cnfRival = cnf
	mtxRival.Unlock()
	return ``
}

var _ = strconv.ErrRange
var mtxRival = new(sync.RWMutex)
var Rival_rows = []*Rival{
}
var cnfRival = func() map[int32]*Rival {
	m := make(map[int32]*Rival, len(Rival_rows))
	for _, v := range Rival_rows {
		m[v.Id] = v
	}
	return m
}()

	func Rival_hot() {
		for _, val := range cnfRival	{
			v := reflect.ValueOf(*val)
			t := reflect.TypeOf(*val)
			fmt.Printf("%s",t.Name())
			for k := 0; k < v.NumField(); k++ {
				if strings.Contains(v.Field(k).Type().String(), "_Json") {}
			}
		}
	}