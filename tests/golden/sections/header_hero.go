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

type HeroInfoVersion struct {
	md5 string //配置表md5数据
}

type HeroInfoClass struct {
	HeroInfoVersion
}

var HeroInfoinstance *HeroInfoClass

func HeroInfoInstance() *HeroInfoClass {
	if HeroInfoinstance == nil {
		HeroInfoinstance = &HeroInfoClass{}
	}
	return HeroInfoinstance
}

type HeroInfo struct {
	Id int32 //
	IsBoss bool //
	Speed float32 //速度
	Item *Item //
	Kind int32 //weapon = 3
	Level int32 //
}

type Skill_Json struct {
	source string
}

type SkillVersion struct {
	md5 string //配置表md5数据
}

type SkillClass struct {
	SkillVersion
}

var Skillinstance *SkillClass

func SkillInstance() *SkillClass {
	if Skillinstance == nil {
		Skillinstance = &SkillClass{}
	}
	return Skillinstance
}

type Skill struct {
	Id int32 //编号
	Effect Eff //效果
}

type Eff struct{ source string }

type BlankVersion struct {
	md5 string //配置表md5数据
}

type BlankClass struct {
	BlankVersion
}

var Blankinstance *BlankClass

func BlankInstance() *BlankClass {
	if Blankinstance == nil {
		Blankinstance = &BlankClass{}
	}
	return Blankinstance
}

type Blank struct {
}

type Q_Json struct{}

