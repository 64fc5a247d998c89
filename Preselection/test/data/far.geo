# A small far detector for the preselection tests: 20 planes of 20 cells of 4 cm, X planes
# at z = 3.5, 17.5, ... (7 cm pitch), cell c at v = 4 c - 38.
name presel_far
detid 2
planes 20
first_view X
cells_x 20
cells_y 20
cell_width 4
cell_depth 6
plane_pitch 7
beam_direction 0 0 1
planes_per_diblock 20
