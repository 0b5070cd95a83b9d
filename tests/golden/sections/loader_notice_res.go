func LoadNotice(file string) (msg string) {
	var clen = []int32{5}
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
    var shref = []int64{0, 0, 0, 0, 0}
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
		{
			i64, err := strconv.ParseInt(val, 10, 32)
			if err != nil {
				return fmt.Sprintf(`无法解析referer引用，在文件%s的第%d行第%d列，值为："%s"`, sf, rdx+5, 2+1, val)
			}
			r64 = int32(i64)
		}
		mtxShop.RLock()
		itm.Shop, ok = cnfShop[r64]
		mtxShop.RUnlock()
		if !ok {
			return fmt.Sprintf(`referer引用了不存在的主键，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 2+1, val)
		}
		val = strings.Replace(row.Cells[3].String(), " \t\r\n", ``, -1)
		itm.Tags.source = val
		val = strings.Replace(row.Cells[4].String(), " \t\r\n", ``, -1)
		f64, err = strconv.ParseFloat(val, 32)
		if err != nil && val != `` {
			return fmt.Sprintf(`float解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 4+1, val)
		}
		itm.Rate = float32(f64)
		cnf = append(cnf, itm)
	}
	mtxNotice.Lock()
	cnfNotice = cnf
	mtxNotice.Unlock()
	return ``
}

