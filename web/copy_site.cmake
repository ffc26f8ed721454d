# Puts the page's own files beside the built game: the page as index.html, its manifest, service worker and icons.
file(COPY_FILE ${SOURCE}/web/pizzeria.html ${SITE}/index.html ONLY_IF_DIFFERENT)
file(COPY_FILE ${SOURCE}/web/manifest.webmanifest ${SITE}/manifest.webmanifest ONLY_IF_DIFFERENT)
file(COPY_FILE ${SOURCE}/web/service-worker.js ${SITE}/service-worker.js ONLY_IF_DIFFERENT)
foreach(size 256 512)
  if(EXISTS ${SOURCE}/packaging/icons/hicolor/${size}x${size}/apps/pizzeria.png)
    file(COPY_FILE ${SOURCE}/packaging/icons/hicolor/${size}x${size}/apps/pizzeria.png ${SITE}/icon-${size}.png
         ONLY_IF_DIFFERENT)
  endif()
endforeach()
