# Run by `cmake --install` (and cpack): fills this install's paths into the manual pages and the service unit,
# then installs them. The prefix is known only now (cmake --install --prefix, or the package's /usr).

function(pizzeria_full_path relative out)
  if(IS_ABSOLUTE "${relative}")
    set(${out} "${relative}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${relative}" PARENT_SCOPE)
  endif()
endfunction()

# Configures TEMPLATE into NAME and installs it into DESTINATION: gzipped with COMPRESS (as manual pages are),
# readable by its owner only with PRIVATE.
function(pizzeria_install_configured template destination name)
  set(permissions OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(FIND ARGN PRIVATE private)
  list(FIND ARGN COMPRESS compress)
  if(private GREATER -1)
    set(permissions OWNER_READ OWNER_WRITE)
  endif()
  set(staged "${PIZZERIA_STAGE_DIR}/${name}")
  configure_file("${PIZZERIA_SOURCE_DIR}/${template}" "${staged}" @ONLY)
  if(compress GREATER -1)
    execute_process(COMMAND gzip -9nf "${staged}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot compress ${staged}")
    endif()
    set(staged "${staged}.gz")
  endif()
  pizzeria_full_path("${destination}" destination)
  file(INSTALL DESTINATION "${destination}" TYPE FILE PERMISSIONS ${permissions} FILES "${staged}")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)  # so the manifest lists it
endfunction()

# A folder of this install's own, so installs running at the same time (a test, cpack) never share a file.
string(RANDOM LENGTH 12 stage)
set(PIZZERIA_STAGE_DIR "${PIZZERIA_STAGE_DIR}/${stage}")

pizzeria_full_path("${PIZZERIA_BINDIR}" PIZZERIA_FULL_BINDIR)
pizzeria_full_path("${PIZZERIA_DATADIR}/pizzeria" PIZZERIA_FULL_DATADIR)
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr" OR CMAKE_INSTALL_PREFIX STREQUAL "/")
  set(PIZZERIA_FULL_SYSCONFDIR /etc)
else()
  set(PIZZERIA_FULL_SYSCONFDIR "${CMAKE_INSTALL_PREFIX}/etc")
endif()

pizzeria_install_configured(man/pizzeria.6 "${PIZZERIA_MANDIR}/man6" pizzeria.6 COMPRESS)
if(PIZZERIA_WITH_SERVICES)
  pizzeria_install_configured(man/pizzeria-services.1 "${PIZZERIA_MANDIR}/man1" pizzeria-services.1 COMPRESS)
  pizzeria_install_configured(systemd/pizzeria-services.service.in lib/systemd/system pizzeria-services.service)
  pizzeria_install_configured(systemd/pizzeria-services.default "${PIZZERIA_FULL_SYSCONFDIR}/default"
                              pizzeria-services PRIVATE)
endif()
file(REMOVE_RECURSE "${PIZZERIA_STAGE_DIR}")
