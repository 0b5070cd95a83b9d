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

type NoticeVersion struct {
	md5 string //配置表md5数据
}

type NoticeClass struct {
	NoticeVersion
}

var Noticeinstance *NoticeClass

func NoticeInstance() *NoticeClass {
	if Noticeinstance == nil {
		Noticeinstance = &NoticeClass{}
	}
	return Noticeinstance
}

type Notice struct {
	Text string //内容
	Weight int32 //权重
	Flag bool //标记
}

var fWeightNotice = make(map[int32][]*Notice)

func preWeightNotice() {
	fWeightNotice = make(map[int32][]*Notice)
	for _, val := range cnfNotice	{
		arr, ok := fWeightNotice[val.Weight]
		if !ok {
			arr = make([]*Notice, 8)
			arr = arr[0:0]
			fWeightNotice[val.Weight] = arr
		}
		arr = append(arr, val)
		fWeightNotice[val.Weight] = arr
	}
}
func FilterNoticeByWeight(id int32) []*Notice {
	mtxNotice.RLock()
	arr, _ := fWeightNotice[id]
	mtxNotice.RUnlock()
	return arr
}

func init() {
	preWeightNotice()
Notice_hot()
}

func SetNoticeVersion(md5 string) string {
	NoticeInstance().md5 = md5
	return ``
	}
func GetNoticeVersion(md5 string) string {
	return NoticeInstance().md5
}
func GetNotice() []*Notice{
	mtxNotice.RLock()
	cnf := cnfNotice
	mtxNotice.RUnlock()
	return cnf
}

func (this *Notice) getWeight() int32 {
	return this.Weight 
}

func (this *Notice) getFlag() bool {
	return this.Flag 
}

func LoadNotice(file string) (msg string) {
	var clen = []int32{3}
	sf := `notice.xlsx`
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
    var shref = []int64{0, 0, 0}
	_ = shref
var cnf []*Notice
	for rdx, row := range f.Sheets[0].Rows[4:] {
		if int32(len(row.Cells)) == 0 || strings.Replace(row.Cells[0].String(), " \t\r\n", ``, -1) == `` {
			continue
		}
		if int32(len(row.Cells)) != clen[0] {
			return fmt.Sprintf(`列数错误，在文件%s的第%d行，期望列数："%d"，实际列数："%d"`, sf, rdx+5, clen[0], len(row.Cells))
		}
		itm := &Notice{}
		val = strings.Replace(row.Cells[0].String(), " \t\r\n", ``, -1)
		itm.Text = val
		val = strings.Replace(row.Cells[1].String(), " \t\r\n", ``, -1)
		itm.Weight, err = getInt(val)
		if err != nil && val != `` {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 1+1, val)
		}
		val = strings.Replace(row.Cells[2].String(), " \t\r\n", ``, -1)
		itm.Flag, err = strconv.ParseBool(val)
		if err != nil && val != `` {
			return fmt.Sprintf(`bool解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 2+1, val)
		}
		cnf = append(cnf, itm)
	}
	mtxNotice.Lock()
	cnfNotice = cnf
	preWeightNotice()
	mtxNotice.Unlock()
	return ``
}

var _ = strconv.ErrRange
var mtxNotice = new(sync.RWMutex)
var cnfNotice = []*Notice{
	&Notice{
		"welcome", 1, true, 
	},
	&Notice{
		"maintenance", 2, false, 
	},
	&Notice{
		"event", 1, false, 
	},
	&Notice{
		" ", 3, false, 
	},
}

	func Notice_hot() {
		for _, val := range cnfNotice	{
			v := reflect.ValueOf(*val)
			t := reflect.TypeOf(*val)
			fmt.Printf("%s",t.Name())
			for k := 0; k < v.NumField(); k++ {
				if strings.Contains(v.Field(k).Type().String(), "_Json") {}
			}
		}
	}