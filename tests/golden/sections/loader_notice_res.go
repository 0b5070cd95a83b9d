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
	if msg := checkHeader(f, sf, 1, []string{`Text`, `Weight`, `Shop`, `Tags`, `Rate`}, []string{`string`, `int`, `referer`, `json,Tags`, `float,filter`}); msg != `` {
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
		key2, ok := decimalInt32(val)
		if !ok {
			return fmt.Sprintf(`无法解析referer引用，在文件%s的第%d行第%d列，值为："%s"`, sf, rdx+5, 2+1, val)
		}
		mtxShop.RLock()
		itm.Shop, ok = cnfShop[key2]
		mtxShop.RUnlock()
		if !ok {
			return fmt.Sprintf(`referer引用了不存在的主键，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 2+1, val)
		}
		val = rowText(row, 3)
		itm.Tags.source = val
		val = rowText(row, 4)
		if itm.Rate, ok = cellFloat(val); !ok {
			return fmt.Sprintf(`float解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 4+1, val)
		}
		cnf = append(cnf, itm)
	}
	if msg := turn.install(sf); msg != `` {
		return msg
	}
	mtxNotice.Lock()
	cnfNotice = cnf
	mtxNotice.Unlock()
	return ``
}

