package def

// defgen-res's loaders look for their workbooks in the executable's res
// subdirectory.
const defaultSubdir = "res/"
