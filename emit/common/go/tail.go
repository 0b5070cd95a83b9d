// The tail of def/common.go after the registry: the functions through which a
// server reloads its tables and fetches changed workbooks.

package def

import (
	"encoding/json"
	"errors"
	"fmt"
	//lint:ignore SA1019 the head of common.go imports io/ioutil, as servers know it.
	"io/ioutil"
	"net/http"
	"os"
	"os/exec"
	"path/filepath"
	"strings"
	"time"
)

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

/*
LoadDiff brings the registered workbooks in res to the versions that the
update list names. A failure ends at most the entry in hand; every entry not
installed gets a line that names it and says why (updateWorkbook). The whole
call has one deadline, so that a slow update server holds the caller (and
the lock it may call under) for loadDiffTime at most.
*/
func LoadDiff() {
	dir, err := getCurrentPath()
	if err != nil {
		return
	}
	var config *HttpConfig
	if ok, notice := readUpdateFile(filepath.Join(dir, "res", "http.json"), &config); !ok || config == nil {
		fmt.Print(notice)
		return
	}
	var list []*Update
	ok, notice := readUpdateFile(filepath.Join(dir, "res", "updatelist.json"), &list)
	fmt.Print(notice)
	res := filepath.Join(dir, "res") + "/"
	removeStaleDownloads(res)
	if !ok {
		return
	}
	deadline := time.Now().Add(loadDiffTime)
	for _, u := range list {
		if u == nil {
			continue
		}
		left := time.Until(deadline)
		if left <= 0 {
			fmt.Print(noticeLine("超时未更新 ", u.Name))
			continue
		}
		if left > downloadTime {
			left = downloadTime
		}
		// The download, request and body together, within what is left.
		fmt.Print(updateWorkbook(&http.Client{Timeout: left}, config.Http, res, u))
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
