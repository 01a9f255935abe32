# Draws the four models side by side from vexholt-measure's data files:
#   gnuplot -e "dir='build/release/measure'" tools/measure/plot.gp
models = "Stress VariMu 76 DB160"
set terminal pngcairo size 2500,450 font ",10"
set output dir."/models.png"
set multiplot layout 1,5 title "Vexholt: the four models, each alone (48 kHz, 997 Hz sine unless said)"
set key top left
set grid
set title "Static curve"
set xlabel "input peak (dB)"
set ylabel "output peak (dB)"
plot for [i=0:3] dir."/curve.dat" index i using 1:2 with lines lw 2 title word(models, i+1), x with lines dt 2 lc "gray" title "unity"
set title "10 dB tone burst (-10 to 0 dB at 0.5 s, back at 1 s)"
set xlabel "time (s)"
set ylabel "gain (dB)"
plot for [i=0:3] dir."/burst.dat" index i using 1:2 with lines lw 2 title word(models, i+1)
set title "Harmonics at -10 dB in, default Saturator"
set xlabel "harmonic"
set ylabel "level re fundamental (dB)"
set style data linespoints
set xtics 1
plot for [i=0:3] dir."/spectrum.dat" index i using 1:2 lw 2 title word(models, i+1)
set title "Tone at -30 dB in (below every threshold)"
set xlabel "frequency (Hz)"
set ylabel "gain (dB)"
set style data lines
set logscale x
set xtics auto
set xrange [20:20000]
set yrange [-1:4]
plot for [i=0:3] dir."/tone.dat" index i using 1:2 lw 2 title word(models, i+1)
unset logscale x
set autoscale x
set autoscale y
set title "The whole chain at its defaults"
set xlabel "input peak (dB)"
set ylabel "output peak (dB)"
set style data lines
set xtics auto
plot dir."/chain.dat" using 1:2 lw 2 title "all four, default mixes", x dt 2 lc "gray" title "unity"
unset multiplot
