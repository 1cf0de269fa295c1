report "Jobs by Manager" type=PrintJobListQX filter="=JCH:Active = 1" order="JCH:ProjectManager, JCH:JobID" copies=2 paper=legal orientation=landscape margins=400,400,400,600 font="Arial",9 ribbon=blue {
  header at=,,,0 height=700 {
    string "Job Listing" at=0,0,auto,250 font="Arial",14,1 align=center
    field ?COMPANY use=CompanyName picture=@s40 at=0,300,4000,180
    ellipse at=7000,0,500,500 color=0x0000FF fill=0xC0C0C0
  }
  header report { text "Every active job, by manager." at=0,0,6000,0 resize }
  break ?BYPM on=JCH:ProjectManager {
    header height=250 fill=0xEEEEEE { field use=JCH:ProjectManager picture=@s30 at=0,0,3000,200 }
    footer pagebefore { total "JCH:CurrentContract" function=sum reset=group picture=@n14.2 at=5000,0,1500,200 align=right glow=2 }
  }
  break on="SUB(JCH:JobID,1,2)" { footer { total function=count reset=group picture=@n5 at=0,0,500,200 } }
  detail {
    field use=JCH:JobID picture=@s10 at=0,0,1000,180
    expression "JCH:JobName & ' (' & JCH:CustomerID & ')'" at=1100,0,0,180
    image "=JCH:UD1" at=6000,0,300,300
    image file="logo.png" at=6400,0,300,300 hidden
    line at=0,190,7000,0 width=5
    box at=0,0,7000,200 color=0
    sparkline use=JCH:Billed at=7100,0,500,200
  }
  footer report { total "JCH:CurrentContract" function=average reset=report picture=@n14.2 at=5000,0,1500,200 }
  footer { string "Page" at=0,0,500,180; string pageno at=600,0,auto,180 }
  watermark "DRAFT"
}
