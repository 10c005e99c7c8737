# What the programs' start costs in the dynamic linker: every target is compiled with hidden
# visibility, so that a program or module exports only what is asked for by name (the media
# module's entry), and linked with the linker's optimisation of its hash tables (-O1) and only the
# libraries it calls (--as-needed). Binding at start (-z now) comes with the hardening flags;
# measured beside lazy binding, the recorder's start to its first picture showed no difference
# (bench/compare-ffmpeg start-up).
add_compile_options(-fvisibility=hidden -fvisibility-inlines-hidden)
add_link_options(LINKER:-O1 LINKER:--as-needed)
