# The flags Debian builds its packages with (dpkg-buildflags, with bindnow),
# for the builds that are packaged: lintian checks the binaries for them.
# Left out of the sanitizer and fuzz builds, where fortified functions hide
# what the sanitizers would report.
option(VELORA_HARDENING "Build with Debian's hardening flags" OFF)

if(VELORA_HARDENING)
    add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
    # Fortified functions need the optimiser to see the buffer sizes.
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
    add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
