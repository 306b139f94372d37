# Writes the page's service worker (cmake -P): PAGE_DIR, FILES (the page's files, ,-separated),
# TEMPLATE and OUT. The build is named by the hash of every file, so a new build's worker is a
# new file, which the browser installs beside the old one.
string(REPLACE "," ";" FILES "${FILES}")
set(hashes "")
set(names "")
foreach(name ${FILES})
  file(SHA256 ${PAGE_DIR}/${name} hash)
  string(APPEND hashes "${name}=${hash}\n")
  list(APPEND names "'${name}'")
endforeach()
string(SHA256 build_hash "${hashes}")
string(SUBSTRING ${build_hash} 0 16 ZAP_BUILD_ID)
list(JOIN names ", " ZAP_PAGE_FILES)
configure_file(${TEMPLATE} ${OUT} @ONLY)
