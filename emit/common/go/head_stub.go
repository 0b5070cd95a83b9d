// Package def is the fixed Go of the common file def/common.go: every
// function and declaration of it that the generator writes as it stands.
// The build turns these files into the text that the generator writes
// (cmake/fixed_go.cmake): of each file, everything after its import block
// but the final line feed, in the order the build lists the files, and
// without the comments written as /* */ at the start of a line, which are
// notes for this source alone. The // comments are common.go's own. The
// files are gofmt-clean and LF-only, as common.go's tail is.
//
// This file is not part of common.go: it declares the names of the common
// file's head (head_text.h) that the fixed Go uses, so that the package
// builds, is vetted and is tested on its own.
package def

import (
	"errors"
	"regexp"
)

var (
	re_num        = regexp.MustCompile(`[\|\+\-\*\/\^\&]`)
	errInvalidInt = errors.New("int格式不正确！")
	func_map      map[string][]func(string) string
)

type Update struct {
	Name string `json:"name"`
	Path string `json:"path"`
	Full string `json:"Full"`
	Md5  string `json:"md5"`
}

type HttpConfig struct {
	Http string `json:"http"`
}
