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
	sf := `notice.xlsx`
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
	turn := reloadTurnOf(`notice.xlsx`)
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
	if msg := checkHeader(f, sf, 1, []string{`Text`, `Weight`, `Flag`}, []string{`string`, `int`, `bool`}); msg != `` {
		return msg
	}
	var val string
	var ok bool
	_, _ = val, ok
	cnf := []*Notice{}
	for rdx, row := range f.Sheets[0].Rows[4:] {
		if rowText(row, 0) == `` {
			continue
		}
		itm := &Notice{}
		val = rowText(row, 0)
		itm.Text = val
		val = rowText(row, 1)
		if itm.Weight, ok = cellInt(val); !ok {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 1+1, val)
		}
		val = rowText(row, 2)
		val = valueText(val, `f`)
		if itm.Flag, err = strconv.ParseBool(val); err != nil {
			return fmt.Sprintf(`bool解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 2+1, val)
		}
		cnf = append(cnf, itm)
	}
	if msg := turn.install(sf); msg != `` {
		return msg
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
			for k := 0; k < v.NumField(); k++ {
				if strings.Contains(v.Field(k).Type().String(), "_Json") {}
			}
		}
	}