# The site folder: only the files a web host serves for the page, each with precompressed
# copies (.gz, and .br when brotli is there) for hosts that serve those, the icons, the manifest
# and the service worker, whose cache is named after a hash of the other files.
#   cmake -DPAGE=build folder -DSOURCE=platform/web -DSITE=out -DICONS=folder|"" -DRSVG_CONVERT=..
#         -DGZIP=.. [-DBROTLI=..] -P make_site.cmake
set(PAGE_FILES index.html brinemere_page.js page_links.js page_clips.js page_offline.js brinemere.js brinemere.wasm fflate.js fflate.LICENSE.txt favicon.svg)
set(ICON_SIZES 48 128 256 512)  # as manifest.webmanifest names them

file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE}/icons)
foreach(name IN LISTS PAGE_FILES)
  file(COPY_FILE ${PAGE}/${name} ${SITE}/${name})
endforeach()
file(COPY_FILE ${SOURCE}/manifest.webmanifest ${SITE}/manifest.webmanifest)

# The icons: from a folder of the program's own icon files when one is given, else the page's
# favicon drawn at each size.
if(ICONS)
  foreach(size IN LISTS ICON_SIZES)
    file(COPY_FILE ${ICONS}/brinemere-${size}.png ${SITE}/icons/brinemere-${size}.png)
  endforeach()
  file(COPY_FILE ${ICONS}/brinemere.svg ${SITE}/icons/brinemere.svg)
  file(COPY_FILE ${ICONS}/brinemere.svg ${SITE}/favicon.svg)  # the tab shows the program's icon too
else()
  if(NOT RSVG_CONVERT)
    message(FATAL_ERROR "The page's icons need rsvg-convert (Debian: librsvg2-bin) or -DBRINEMERE_PAGE_ICONS=FOLDER")
  endif()
  foreach(size IN LISTS ICON_SIZES)
    execute_process(COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${SITE}/icons/brinemere-${size}.png
                            ${SOURCE}/favicon.svg COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  file(COPY_FILE ${SOURCE}/favicon.svg ${SITE}/icons/brinemere.svg)
endif()

# The worker's list: the folder's own address first (it opens index.html), then every file.
set(KEPT ./ manifest.webmanifest)
foreach(name IN LISTS PAGE_FILES)
  list(APPEND KEPT ${name})
endforeach()
foreach(size IN LISTS ICON_SIZES)
  list(APPEND KEPT icons/brinemere-${size}.png)
endforeach()
list(APPEND KEPT icons/brinemere.svg)
set(HASHES "")
set(QUOTED "")
foreach(name IN LISTS KEPT)
  if(NOT name STREQUAL "./")
    file(SHA256 ${SITE}/${name} hash)
    string(APPEND HASHES "${name} ${hash}\n")
  endif()
  list(APPEND QUOTED "'${name}'")
endforeach()
string(SHA256 version "${HASHES}")
string(SUBSTRING ${version} 0 16 version)
set(CACHE_NAME brinemere-${version})
list(JOIN QUOTED ",\n  " FILES)
set(FILES "[\n  ${FILES},\n]")
configure_file(${SOURCE}/service_worker.js ${SITE}/sw.js @ONLY)

# Precompressed copies of what compresses (the PNGs are compressed already).
file(GLOB_RECURSE SERVED RELATIVE ${SITE} ${SITE}/*)
foreach(name IN LISTS SERVED)
  if(name MATCHES "\\.png$")
    continue()
  endif()
  execute_process(COMMAND ${GZIP} -9 -n -k -f ${SITE}/${name} COMMAND_ERROR_IS_FATAL ANY)
  if(BROTLI)
    execute_process(COMMAND ${BROTLI} -q 11 -k -f ${SITE}/${name} COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
message(STATUS "The site is in ${SITE} (cache ${CACHE_NAME})")
