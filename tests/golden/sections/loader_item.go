func LoadItem(file string) (msg string) {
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
	turn := reloadTurnOf(`item.xlsx`)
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
	if msg := checkHeader(f, sf, 1, []string{`Id`, `Name`, `Kind`, `Level`, `Grade`, `Price`, `Usable`, `Rewards`, `Attr`, ``}, []string{`unique`, `string`, `const`, `int,filter`, `int`, `float`, `bool`, `json,Rewards_Json`, `sheet`, ``}); msg != `` {
		return msg
	}
	if msg := checkSheet(f, sf, 2, 9, `Attr`); msg != `` {
		return msg
	}
	if msg := checkHeader(f, sf, 2, []string{`Id`, `Hp`, `Crit`, `Rate`, `Desc`, ``, `Lv`, `Extra`}, []string{`int`, `int`, `bool`, `float`, `string`, ``, `const`, `json,Extra_Json`}); msg != `` {
		return msg
	}
	var val string
	var ok bool
	_, _ = val, ok
	cnf := make(map[int32]*Item)
	for rdx, row := range f.Sheets[0].Rows[4:] {
		if rowText(row, 0) == `` {
			continue
		}
		itm := &Item{}
		val = rowText(row, 0)
		if itm.Id, ok = cellKey(val); !ok {
			return fmt.Sprintf(`unique类型的值必须为大于 等于 0的整数，在文件%s的第%d行第%d列，值为："%s"`, sf, rdx+5, 0+1, val)
		}
		if _, ok = cnf[itm.Id]; ok {
			return fmt.Sprintf(`唯一类型字段有重复值，在文件%s的第%d行第%d列，值为："%s"`, sf, rdx+5, 0+1, val)
		}
		val = rowText(row, 1)
		itm.Name = val
		val = rowText(row, 2)
		if itm.Kind, ok = cellInt(val); !ok {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 2+1, val)
		}
		val = rowText(row, 3)
		if itm.Level, ok = cellInt(val); !ok {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 3+1, val)
		}
		val = rowText(row, 4)
		if itm.Grade, ok = cellInt(val); !ok {
			return fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 4+1, val)
		}
		val = rowText(row, 5)
		val = valueText(val, `0.0`)
		if itm.Price, ok = cellFloat(val); !ok {
			return fmt.Sprintf(`float解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 5+1, val)
		}
		val = rowText(row, 6)
		val = valueText(val, `f`)
		if itm.Usable, err = strconv.ParseBool(val); err != nil {
			return fmt.Sprintf(`bool解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, 6+1, val)
		}
		val = rowText(row, 7)
		itm.Rewards.source = val
		if lst := make([]*Reward, 0); json.Unmarshal([]byte(val), &lst) == nil {
			itm.Rewards.item = lst
		}
		val = rowText(row, 8)
		if val == `-` {
			itm.Attr = nil
		} else {
			ref, ok := decimalInt32(val)
			rows := f.Sheets[2-1].Rows
			if !ok || ref < 5 || int(ref) > len(rows) {
				return fmt.Sprintf(`无法解析sheet引用或引用错误，在文件%s的第%d行第%d列，值为："%s"`, sf, rdx+5, 8+1, val)
			}
			nested := rows[ref-1]
			itm2 := &Attr{}
			val = rowText(nested, 0)
			if itm2.Id, ok = cellInt(val); !ok {
				return fmt.Sprintf(`int解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, 2, ref, 0+1, val)
			}
			val = rowText(nested, 1)
			if itm2.Hp, ok = cellInt(val); !ok {
				return fmt.Sprintf(`int解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, 2, ref, 1+1, val)
			}
			val = rowText(nested, 2)
			val = valueText(val, `f`)
			if itm2.Crit, err = strconv.ParseBool(val); err != nil {
				return fmt.Sprintf(`bool解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, 2, ref, 2+1, val)
			}
			val = rowText(nested, 3)
			val = valueText(val, `0.0`)
			if itm2.Rate, ok = cellFloat(val); !ok {
				return fmt.Sprintf(`float解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, 2, ref, 3+1, val)
			}
			val = rowText(nested, 4)
			itm2.Desc = val
			val = rowText(nested, 5)
			val = rowText(nested, 6)
			_ = itm2
			return fmt.Sprintf(`被引用的sheet表中只能使用bool、int、const、json、float、string类型，在文件%s的第%d张表第%d行第%d列，值为："%s"`, sf, 2, ref, 6+1, val)
		}
		val = rowText(row, 9)
		cnf[itm.Id] = itm
	}
	if msg := turn.install(sf); msg != `` {
		return msg
	}
	mtxItem.Lock()
	cnfItem = cnf
	preKindItem()
	preLevelItem()
	mtxItem.Unlock()
	return ``
}

