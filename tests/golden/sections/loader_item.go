func LoadItem(file string) (msg string) {
	var clen = []int32{10, 8, 0}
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
    var shref = []int64{0, 0, 0, 0, 0, 0, 0, 0, 1, 0}
	_ = shref
	cnf := make(map[int32]*Item)
	for rdx, row := range f.Sheets[0].Rows[4:] {
		if int32(len(row.Cells)) == 0 || strings.Replace(row.Cells[0].String(), " \t\r\n", ``, -1) == `` {
			continue
		}
		if int32(len(row.Cells)) != clen[0] {
			return fmt.Sprintf(`列数错误，在文件%s的第%d行，期望列数："%d"，实际列数："%d"`, sf, rdx+5, clen[0], len(row.Cells))
		}
		itm := &Item{}
		val = strings.Replace(row.Cells[0].String(), " \t\r\n", ``, -1)
		itm.Id, err = getInt(val)
		if err != nil {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 0+1, val)
		}
		val = strings.Replace(row.Cells[1].String(), " \t\r\n", ``, -1)
		itm.Name = val
		val = strings.Replace(row.Cells[2].String(), " \t\r\n", ``, -1)
		itm.Kind, err = getInt(val)
		if err != nil && val != `` {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 2+1, val)
		}
		val = strings.Replace(row.Cells[3].String(), " \t\r\n", ``, -1)
		itm.Level, err = getInt(val)
		if err != nil && val != `` {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 3+1, val)
		}
		val = strings.Replace(row.Cells[4].String(), " \t\r\n", ``, -1)
		itm.Grade, err = getInt(val)
		if err != nil && val != `` {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 4+1, val)
		}
		val = strings.Replace(row.Cells[5].String(), " \t\r\n", ``, -1)
		f64, err = strconv.ParseFloat(val, 32)
		if err != nil && val != `` {
			return fmt.Sprintf(`float解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 5+1, val)
		}
		itm.Price = float32(f64)
		val = strings.Replace(row.Cells[6].String(), " \t\r\n", ``, -1)
		itm.Usable, err = strconv.ParseBool(val)
		if err != nil && val != `` {
			return fmt.Sprintf(`bool解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 6+1, val)
		}
		val = strings.Replace(row.Cells[7].String(), " \t\r\n", ``, -1)
		itm.Rewards.source = val
		if lst := make([]*Reward, 0); json.Unmarshal([]byte(val), &lst) == nil {
			itm.Rewards.item = lst
		}
		val = strings.Replace(row.Cells[8].String(), " \t\r\n", ``, -1)
		if val == `-` {
			itm.Attr = nil
		} else {
			itm2 := &Attr{}
			i64, err := strconv.ParseInt(val, 10, 32)
			r64 = int32(i64)
			if err != nil || shref[8] >= int64(len(rlen)) || r64 < 5 || r64 > rlen[shref[8]] {
				return fmt.Sprintf(`无法解析sheet引用或引用错误，在文件%s的第%d行第%d列，值为："%s"`, sf, rdx+5, 8+1, val)
			}
			r64 -= 1
			if int32(len(f.Sheets[shref[8]].Rows[r64].Cells)) < clen[shref[8]] {
				return fmt.Sprintf(`应用表列数不匹配，在文件%s第%d张表第%d行`, sf, 2, r64+1)
			}
			val = strings.Replace(f.Sheets[shref[8]].Rows[r64].Cells[0].String(), " \t\r\n", ``, -1)
			itm2.Id, err = getInt(val)
			if err != nil && val != `` {
				return fmt.Sprintf(`int解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, 2, r64+1, 0+1, val)
			}
			val = strings.Replace(f.Sheets[shref[8]].Rows[r64].Cells[1].String(), " \t\r\n", ``, -1)
			itm2.Hp, err = getInt(val)
			if err != nil && val != `` {
				return fmt.Sprintf(`int解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, 2, r64+1, 1+1, val)
			}
			val = strings.Replace(f.Sheets[shref[8]].Rows[r64].Cells[2].String(), " \t\r\n", ``, -1)
			itm2.Crit, err = strconv.ParseBool(val)
			if err != nil && val != `` {
				return fmt.Sprintf(`bool解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, 2, r64+1, 2+1, val)
			}
			val = strings.Replace(f.Sheets[shref[8]].Rows[r64].Cells[3].String(), " \t\r\n", ``, -1)
			f64, err = strconv.ParseFloat(val, 32)
			if err != nil && val != `` {
				return fmt.Sprintf(`float解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, 2, r64+1, 3+1, val)
			}
			itm2.Rate = float32(f64)
			val = strings.Replace(f.Sheets[shref[8]].Rows[r64].Cells[4].String(), " \t\r\n", ``, -1)
			itm2.Desc = val
			val = strings.Replace(f.Sheets[shref[8]].Rows[r64].Cells[5].String(), " \t\r\n", ``, -1)
			val = strings.Replace(f.Sheets[shref[8]].Rows[r64].Cells[6].String(), " \t\r\n", ``, -1)
			itm2.Lv, err = getInt(val)
			if err != nil && val != `` {
				return fmt.Sprintf(`int解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, 2, r64+1, 6+1, val)
			}
			val = strings.Replace(f.Sheets[shref[8]].Rows[r64].Cells[7].String(), " \t\r\n", ``, -1)
			itm2.Extra.source = val
			itm.Attr = itm2
		}
		val = strings.Replace(row.Cells[9].String(), " \t\r\n", ``, -1)
		cnf[itm.Id] = itm
	}
	mtxItem.Lock()
	cnfItem = cnf
	preKindItem()
	preLevelItem()
	mtxItem.Unlock()
	return ``
}

