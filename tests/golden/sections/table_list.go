		`item.xlsx`: { LoadItem, SetItemVersion, GetItemVersion },

var fKindItem = make(map[int32][]*Item)

func preKindItem() {
	fKindItem = make(map[int32][]*Item)
	for _, val := range cnfItem	{
		arr, ok := fKindItem[val.Kind]
		if !ok {
			arr = make([]*Item, 8)
			arr = arr[0:0]
			fKindItem[val.Kind] = arr
		}
		arr = append(arr, val)
		fKindItem[val.Kind] = arr
	}
}
func FilterItemByKind(id int32) []*Item {
	mtxItem.RLock()
	arr, _ := fKindItem[id]
	mtxItem.RUnlock()
	return arr
}

var fNameItem = make(map[string][]*Item)

func preNameItem() {
	fNameItem = make(map[string][]*Item)
	for _, val := range cnfItem	{
		arr, ok := fNameItem[val.Name]
		if !ok {
			arr = make([]*Item, 8)
			arr = arr[0:0]
			fNameItem[val.Name] = arr
		}
		arr = append(arr, val)
		fNameItem[val.Name] = arr
	}
}
func FilterItemByName(id string) []*Item {
	mtxItem.RLock()
	arr, _ := fNameItem[id]
	mtxItem.RUnlock()
	return arr
}

func init() {
	preKindItem()
	preNameItem()
Item_hot()
}

func SetItemVersion(md5 string) string {
	ItemInstance().md5 = md5
	return ``
	}
func GetItemVersion(md5 string) string {
	return ItemInstance().md5
}
func GetItem() []*Item{
	mtxItem.RLock()
	cnf := cnfItem
	mtxItem.RUnlock()
	return cnf
}

func (this *Item) getKind() int32 {
	return this.Kind 
}

func (this *Item) getName() string {
	return this.Name 
}

func (this *Item) getWeight() float32 {
	return this.Weight 
}

var _ = strconv.ErrRange
var mtxItem = new(sync.RWMutex)
var cnfItem = []*Item{
	&Item{
		1, 2, "sword", 0.5, 
	},
	&Item{
		2, 2, "shield \"big\"", 1.5, 
	},
	&Item{
		3, 5, "", 0, 
	},
}

	func Item_hot() {
		for _, val := range cnfItem	{
			v := reflect.ValueOf(*val)
			t := reflect.TypeOf(*val)
			fmt.Printf("%s",t.Name())
			for k := 0; k < v.NumField(); k++ {
				if strings.Contains(v.Field(k).Type().String(), "_Json") {}
			}
		}
	}