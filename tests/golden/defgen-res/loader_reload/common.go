package def

import (
	"encoding/json"
	"errors"
	"fmt"
	"io"
	"io/ioutil"
	"net/http"
	"os"
	"os/exec"
	"path/filepath"
	"regexp"
	"strconv"
	"strings"
)

var (
	re_num, _ = regexp.Compile(`[\|\+\-\*\/\^\&]`)
    errInvalidInt = errors.New("int格式不正确！")
	func_map map[string][]func(string) string
)
type Update struct {
	Name string `json:"name"`
	Path string `json:"path"`
	Full string `json:"Full"`
	Md5 string `json:"md5"`
}
type HttpConfig struct {
	Http string `json:"http"`
}
func getInt(s string) (int32, error) {
	if len(s) > 1 && s[0] == '-' {
		v, err := strconv.ParseInt(s, 10, 64)
		if err != nil {
			return 0, errInvalidInt
		}
		return int32(v), nil
	}
	var v int64
	n := 0
	for i, t := range re_num.Split(s, -1) {
		if t == "" {
			return 0, errInvalidInt
		}
		x, err := strconv.ParseInt(t, 10, 64)
		if err != nil {
			return int32(v), err
		}
		if i == 0 {
			v = x
		} else {
			switch s[n] {
			case '|':
				v |= x
			case '+':
				v += x
			case '-':
				v -= x
			case '*':
				v *= x
			case '/':
				if x == 0 {
					return 0, errInvalidInt
				}
				v /= x
			case '^':
				v ^= x
			case '&':
				v &= x
			}
			n++
		}
		n += len(t)
	}
	return int32(v), nil
}

func init() {
	func_map = map[string][]func(string) string{
		`item.xlsx`: { LoadItem, SetItemVersion, GetItemVersion },
		`notice.xlsx`: { LoadNotice, SetNoticeVersion, GetNoticeVersion },
		`shop.xlsx`: { LoadShop, SetShopVersion, GetShopVersion },
	}
}

func LoadAll() []string {
	msgs := []string{}
	for _, fns := range func_map {
		if msg := fns[0](""); msg != "" {
			msgs = append(msgs, msg)
		}
	}
	return msgs
}

func LoadFile(file string) string {
	if fns, ok := func_map[filepath.Base(file)]; ok {
		return fns[0](file)
	}
	return "这是一个新的配置文件，无法热加载！"
}

func LoadDiff() {
	dir, err := getCurrentPath()
	if err != nil {
		return
	}
	config := LoadHttpConfig(dir)
	if config == nil {
		return
	}
	list, _ := GetFiles(dir)
	// Two minutes per download, request and body together; Timeout counts nanoseconds.
	client := &http.Client{Timeout: 2 * 60 * 1000 * 1000 * 1000}
	for _, u := range list {
		// A plain file name only, so that nothing is written outside res.
		if u == nil || u.Name == "" || u.Name == "." || u.Name == ".." || strings.ContainsAny(u.Name, "/\\") {
			continue
		}
		func() {
			resp, err := client.Get(config.Http + u.Path + u.Name)
			if err != nil {
				return
			}
			defer resp.Body.Close()
			if resp.StatusCode != http.StatusOK {
				return
			}
			file := dir + "/res/" + u.Name
			if ok, _ := PathExists(file); !ok {
				fmt.Println("文件不存在 ", u.Name)
				return
			}
			if u.Md5 == GetMd5(file) {
				fmt.Println("md5一致 ", u.Name)
				return
			}
			// The download goes to a file beside the workbook and replaces it
			// only when complete: a failed update leaves the old workbook whole.
			tmp, err := ioutil.TempFile(filepath.Dir(file), "."+u.Name+".*.tmp")
			if err != nil {
				fmt.Println("创建新文件失败 ", u.Name)
				return
			}
			if info, err := os.Stat(file); err == nil {
				tmp.Chmod(info.Mode().Perm())
			}
			n, err := io.Copy(tmp, resp.Body)
			if err == nil && resp.ContentLength >= 0 && n != resp.ContentLength {
				err = io.ErrUnexpectedEOF
			}
			if err == nil {
				err = tmp.Sync()
			}
			if cerr := tmp.Close(); err == nil {
				err = cerr
			}
			if err != nil {
				os.Remove(tmp.Name())
				fmt.Println("创建新文件失败 ", u.Name)
				return
			}
			if err := os.Rename(tmp.Name(), file); err != nil {
				os.Remove(tmp.Name())
				fmt.Println("删除失败 ", u.Name)
				return
			}
			fmt.Printf("开始更新 %s", u.Name)
			LoadFile(file)
			SetMd5(file, u.Md5)
		}()
	}
}

func getCurrentPath() (string, error) {
	file, err := exec.LookPath(os.Args[0])
	if err != nil {
		return "", err
	}
	path, err := filepath.Abs(file)
	if err != nil {
		return "", err
	}
	i := strings.LastIndex(path, "/")
	if i < 0 {
		i = strings.LastIndex(path, "\\")
	}
	if i < 0 {
		return "", errors.New("")
	}
	return path[:i+1], nil
}

func PathExists(path string) (bool, error) {
	_, err := os.Stat(path)
	if err == nil {
		return true, nil
	}
	if os.IsNotExist(err) {
		return false, nil
	}
	return false, err
}

func DelFile(file string) error {
	err := os.Remove(file)
	if err != nil {
		fmt.Printf("file remove Error:%s", err)
		return err
	}
	fmt.Print("file remove OK!")
	return nil
}

func LoadHttpConfig(dir string) *HttpConfig {
	data, err := ioutil.ReadFile(filepath.Join(dir, "res", "http.json"))
	if err != nil {
		return nil
	}
	var config *HttpConfig
	if err := json.Unmarshal(data, &config); err != nil {
		return nil
	}
	return config
}

func GetFiles(dir string) ([]*Update, error) {
	data, err := ioutil.ReadFile(filepath.Join(dir, "res", "updatelist.json"))
	if err != nil {
		return nil, err
	}
	var list []*Update
	json.Unmarshal(data, &list)
	return list, nil
}

func SetMd5(file string, md5 string) {
	if fns, ok := func_map[filepath.Base(file)]; ok {
		fns[1](md5)
	}
}

func GetMd5(file string) string {
	if fns, ok := func_map[filepath.Base(file)]; ok {
		return fns[2]("")
	}
	return ""
}
