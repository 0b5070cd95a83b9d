		`hero.xlsx`: { LoadHero, SetHeroVersion, GetHeroVersion },

func GetHeroByPk(id int32) (itm *Hero, ok bool) {
	mtxHero.RLock()
	itm, ok = cnfHero[id]
	mtxHero.RUnlock()
	return
}

func SetHeroVersion(md5 string) string {
	HeroInstance().md5 = md5
	return ``
	}
func GetHeroVersion(md5 string) string {
	return HeroInstance().md5
}
func GetHero() map[int32]*Hero{
	mtxHero.RLock()
	cnf := cnfHero
	mtxHero.RUnlock()
	return cnf
}

func (this *Hero) getName() string {
	return this.Name 
}

func (this *Hero) getItem() *Item {
	return this.Item 
}

func (this *Hero) getBonus() *Bonus {
	return this.Bonus 
}

func (this *Hero) getSkills() Skills_Json {
	return this.Skills 
}

func (this *Hero) getState() int32 {
	return this.State 
}

func (this *Bonus) getTag() string {
	return this.Tag 
}

var _ = strconv.ErrRange
var mtxHero = new(sync.RWMutex)
var Hero_rows = []*Hero{
	&Hero{
		10, "knight", cnfItem[7],
		&Bonus{31, "a\\b"},
		Skills_Json{source:`[{"id":1}]`}, 1, 
	},
	&Hero{
		3, "", cnfItem[12],nil, Skills_Json{source:``}, 0, 
	},
}
var cnfHero = func() map[int32]*Hero {
	m := make(map[int32]*Hero, len(Hero_rows))
	for _, v := range Hero_rows {
		m[v.Id] = v
	}
	return m
}()

	func Hero_hot() {
		for _, val := range cnfHero	{
			v := reflect.ValueOf(*val)
			t := reflect.TypeOf(*val)
			fmt.Printf("%s",t.Name())
			for k := 0; k < v.NumField(); k++ {
				if strings.Contains(v.Field(k).Type().String(), "_Json") {
if t.Field(k).Name == "Skills"	 {
 skills_json := make([]*Skill, 0)
			if err := json.Unmarshal([]byte(val.Skills.source), &skills_json); err == nil {
						val.Skills.item = skills_json
			continue
					}
			}}
			}
		}
	}