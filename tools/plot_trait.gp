# One trait over time from brinemere-cli --traits-csv files, one line per file, into a PNG.
#   gnuplot -e "trait='mean_mass'; out='mass.png'; files='sweep/big-1.csv sweep/small-1.csv'" tools/plot_trait.gp
# trait is a column name of the CSV header (mean_mass, mean_parts, share_pursuing_mate, ...).
if (!exists("trait") || !exists("out") || !exists("files")) {
    print "usage: gnuplot -e \"trait='mean_mass'; out='plot.png'; files='a.csv b.csv'\" tools/plot_trait.gp"
    exit status 2
}
set datafile separator ','
set datafile missing ''
set terminal pngcairo size 960,540 noenhanced
set output out
set title trait
set xlabel 'time (frames)'
set ylabel trait
set key outside right
set grid
plot for [f in files] f using 'time':trait with lines title f
