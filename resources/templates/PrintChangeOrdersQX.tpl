report "Change Orders" type=PrintChangeOrdersQX order="JCCOH:JobID, JCCOH:ChangeOrderID" copies=1 paper=letter orientation=portrait margins=500,500,500,500 font="Arial",8,0 {
  header height=700 {
    string "Change Order Listing" at=0,0,4000,240 font="Arial",11,1
    string "Page <#> of <##>" at=5500,0,2000,200 align=right
    string "Job" at=0,440,800,180 font="Arial",8,1
    string "Change Order" at=850,440,1000,180 font="Arial",8,1
    string "Description" at=1900,440,3000,180 font="Arial",8,1
    string "Status" at=4950,440,800,180 font="Arial",8,1
    string "Approved" at=6000,440,1500,180 font="Arial",8,1 align=right
    line at=0,660,7500,0
  }
  break on=JCCOH:COID {
    header height=220 {
      field use=JCCOH:JobID picture=@s10 at=0,20,800,180
      field use=JCCOH:ChangeOrderID picture=@s10 at=850,20,1000,180
      field use=JCCOH:Description picture=@s60 at=1900,20,3000,180
      field use=JCCOH:Status picture=@s8 at=4950,20,800,180
      field use=JCCOH:ApprovedAmt picture=@n-16.2 at=6000,20,1500,180 align=right
    }
  }
  detail height=200 {
    field use=JCCOD:CostCode picture=@s14 at=1000,0,1200,180
    field use=JCCOD:Specs picture=@s50 at=2250,0,3500,180
    field use=JCCOD:BudgetRevisionAmt picture=@n-14.2b at=6000,0,1500,180 align=right
  }
}
